#include "platform/StartAtSignIn.h"

#include "common/Constants.h"
#include "common/StrictUtf8.h"
#include "settings/SettingsFileAccess.h"

namespace
{
    /** More than any entry this program writes. */
    constexpr size_t maxEntrySize = 4096;

    juce::File entryFile()
    {
        const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        const auto folder = juce::File::isAbsolutePath (configHome) ? juce::File (configHome) : juce::File ("~/.config");
        return folder.getChildFile ("autostart").getChildFile (applicationName.toLowerCase() + ".desktop");
    }

    /** The Exec line for the executable, quoted as the desktop-entry format asks: inside
        double quotes, \ " ` and $ take a backslash; then the value's own escaping doubles
        each backslash, and % is written %%. Empty for a path no entry can hold.
    */
    juce::String execLineFor (const juce::File& executable)
    {
        const auto path = executable.getFullPathName();

        if (path.containsAnyOf ("\n\r\t") || ! path.startsWithChar ('/'))
            return {};

        juce::String quoted;

        for (const auto c : path)
        {
            if (c == '\\' || c == '"' || c == '`' || c == '$')
                quoted << '\\';

            quoted << juce::String::charToString (c);
        }

        return "Exec=\"" + quoted.replace ("\\", "\\\\").replace ("%", "%%") + "\" " + StartAtSignIn::hiddenArgument;
    }

    juce::String entryFor (const juce::String& execLine)
    {
        return "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=" + applicationName + "\n"
               + execLine + "\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n";
    }
}

juce::File StartAtSignIn::getThisExecutable()
{
    const auto running = juce::File ("/proc/self/exe").getLinkedTarget();

    if (running.getFullPathName() == "/proc/self/exe")
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    // The file a running copy was started from, replaced on disk since (every package
    // upgrade does it), is named "<path> (deleted)" by the system: the entry starts the
    // file at the path, the new version.
    const juce::String deleted (" (deleted)");
    const auto path = running.getFullPathName();

    if (path.endsWith (deleted) && ! running.existsAsFile())
        return juce::File (path.dropLastCharacters (deleted.length()));

    return running;
}

juce::String StartAtSignIn::getMenuText()
{
    return "Start at Login";
}

bool StartAtSignIn::isOn (const juce::File& executable)
{
    const auto execLine = execLineFor (executable);
    juce::MemoryBlock content;

    // Whatever sits at the entry's name is read only if it is an ordinary file of a
    // desktop entry's size: a named pipe would block the start, a device never end.
    return execLine.isNotEmpty()
        && SettingsFileAccess::readRegularFile (entryFile(), maxEntrySize, content)
        && juce::StringArray::fromLines (decodeUtf8Safely (static_cast<const char*> (content.getData()), content.getSize())).contains (execLine);
}

bool StartAtSignIn::setOn (bool shouldBeOn, const juce::File& executable)
{
    const auto file = entryFile();

    if (! shouldBeOn)
        return file.deleteFile();

    const auto execLine = execLineFor (executable);

    return execLine.isNotEmpty()
        && file.getParentDirectory().createDirectory()
        && file.replaceWithText (entryFor (execLine), false, false, "\n");
}

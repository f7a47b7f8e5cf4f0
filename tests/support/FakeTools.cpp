#include "support/FakeTools.h"

#include <cstdlib>

namespace testsupport
{
    namespace
    {
        void setVariable (const std::string& name, const std::string* value)
        {
           #if JUCE_WINDOWS
            // Values are UTF-8 here; the narrow environment would take them in the ANSI
            // code page, which cannot hold every name the tests use. An empty value
            // removes the variable.
            const auto nameText = juce::String::fromUTF8 (name.c_str());
            const auto valueText = juce::String::fromUTF8 (value != nullptr ? value->c_str() : "");
            _wputenv_s (nameText.toWideCharPointer(), valueText.toWideCharPointer());
           #else
            if (value != nullptr)
                setenv (name.c_str(), value->c_str(), 1);
            else
                unsetenv (name.c_str());
           #endif
        }
    }

   #if JUCE_WINDOWS
    // Windows looks for a program in the current folder before the system folders and
    // the PATH, so the fake PowerShell.exe (built beside the tests) goes in a folder that
    // is made the current one.
    FakeTools::FakeTools()
    {
        directory.getFile().createDirectory();
        programFolder = directory.getFile().getChildFile ("programs");
        programFolder.createDirectory();

        const auto fake = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getSiblingFile (TESSALINE_FAKE_POWERSHELL);
        fake.copyFileTo (programFolder.getChildFile ("PowerShell.exe"));

        previousFolder = juce::File::getCurrentWorkingDirectory();
        programFolder.setAsCurrentWorkingDirectory();
        set ("FAKE_DIR", directory.getFile().getFullPathName().toStdString());
    }
   #else
    FakeTools::FakeTools()
    {
        directory.getFile().createDirectory();
        programFolder = directory.getFile().getChildFile ("empty");
        programFolder.createDirectory();

        const auto fakes = juce::File (TESSALINE_TEST_SOURCE_DIR).getChildFile ("network/fakes");
        const char* path = std::getenv ("PATH");
        set ("PATH", fakes.getFullPathName().toStdString() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
        set ("FAKE_DIR", directory.getFile().getFullPathName().toStdString());
    }
   #endif

    FakeTools::~FakeTools()
    {
        for (const auto& [name, value] : saved)
            setVariable (name, value.first ? &value.second : nullptr);

        if (previousFolder != juce::File())
            previousFolder.setAsCurrentWorkingDirectory();

        directory.getFile().deleteRecursively();
    }

    void FakeTools::set (const std::string& name, const std::string& value)
    {
        if (saved.find (name) == saved.end())
        {
            const char* old = std::getenv (name.c_str());
            saved[name] = { old != nullptr, old != nullptr ? old : "" };
        }

        setVariable (name, &value);
    }

    void FakeTools::hideEveryProgram()
    {
       #if JUCE_WINDOWS
        // Windows and Wine always have a PowerShell of their own: one that is found first
        // and is not a program keeps it from starting.
        programFolder.getChildFile ("PowerShell.exe").replaceWithText ("not a program");
       #else
        set ("PATH", programFolder.getFullPathName().toStdString());
       #endif
    }

    juce::StringArray FakeTools::powerShellArguments (int call) const
    {
        juce::StringArray arguments;
        const auto callFolder = directory.getFile().getChildFile ("call-" + juce::String (call));

        for (int i = 1; callFolder.getChildFile ("arg-" + juce::String (i)).existsAsFile(); ++i)
            arguments.add (callFolder.getChildFile ("arg-" + juce::String (i)).loadFileAsString());

        return arguments;
    }

    juce::String FakeTools::powerShellCommand (int call) const
    {
        const auto arguments = powerShellArguments (call);
        const auto index = arguments.indexOf ("-Command");
        return index >= 0 ? arguments[index + 1] : juce::String();
    }

    int FakeTools::numPowerShellCalls() const
    {
        int n = 0;

        while (directory.getFile().getChildFile ("call-" + juce::String (n + 1)).isDirectory())
            ++n;

        return n;
    }

    juce::StringArray FakeTools::nmcliCalls() const
    {
        return juce::StringArray::fromLines (directory.getFile().getChildFile ("nmcli-calls").loadFileAsString().trimEnd());
    }

    void FakeTools::setNmcliDetails (const juce::String& name, const juce::String& mode, const juce::String& ssid) const
    {
        directory.getFile().getChildFile ("details-" + name).replaceWithText (mode + "\n" + ssid + "\n");
    }
}

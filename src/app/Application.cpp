#include "app/Application.h"

#include "app/MainWindow.h"
#include "app/RunningUnderWine.h"
#include "bridge/StrictUtf8.h"

#include <limits>

Application::Application() = default;

// Members go in reverse order: the settings file first (saving anything still unsaved),
// the window pointer last; shutdown has already destroyed the window itself.
Application::~Application() = default;

const juce::String Application::getApplicationName()    { return "Tessaline"; }
const juce::String Application::getApplicationVersion() { return "1.0.0"; }

juce::PropertiesFile::Options Application::createSettingsFileOptions (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName          = applicationName;
    options.filenameSuffix           = ".settings";
    options.folderName               = "Kalvetrix";
    options.osxLibrarySubFolder      = "Application Support";
    options.commonToAllUsers         = false;
    options.ignoreCaseOfKeyNames     = false;
    options.doNotSave                = false;
    options.millisecondsBeforeSaving = 0;
    options.storageFormat            = juce::PropertiesFile::storeAsXML;
    options.processLock              = nullptr;
    return options;
}

bool Application::isSafeXmlText (const char* text, size_t size)
{
    if (size == 0)
        return true;

    if (! isStrictUtf8 (text, size))
        return false;

    // The XML declaration, if any, starts the text; no other "<?" is ever written.
    for (size_t i = 1; i + 1 < size; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return false;

    return true;
}

int Application::dropUnsafeValues (juce::PropertiesFile& settings)
{
    const juce::ScopedLock sl (settings.getLock());
    auto& values = settings.getAllProperties();
    int dropped = 0;

    for (int i = values.size(); --i >= 0;)
    {
        const auto& value = values.getAllValues()[i];

        if (! isSafeXmlText (value.toRawUTF8(), value.getNumBytesAsUTF8()))
        {
            values.remove (i);
            ++dropped;
        }
    }

    return dropped;
}

namespace
{
    bool containsText (const juce::XmlElement& element)
    {
        for (auto* child : element.getChildIterator())
            if (child->isTextElement() || containsText (*child))
                return true;

        return false;
    }

    /** The file re-writes each element value in single-line form when it loads, which
        the framework cannot do for an element holding text: it stops the program.
    */
    bool hasTextInAnyValueElement (const juce::String& text)
    {
        const auto xml = juce::parseXML (text);

        if (xml == nullptr)
            return false;

        for (auto* value : xml->getChildIterator())
            if (auto* element = value->getFirstChildElement())
                if (element->isTextElement() || containsText (*element))
                    return true;

        return false;
    }
}

bool Application::setAsideIfUnreadable (const juce::File& settingsFile)
{
    juce::MemoryBlock content;

    if (! settingsFile.existsAsFile() || ! settingsFile.loadFileAsData (content))
        return false;

    if (isSafeXmlText (static_cast<const char*> (content.getData()), content.getSize())
         && ! hasTextInAnyValueElement (juce::String::fromUTF8 (static_cast<const char*> (content.getData()), (int) content.getSize())))
        return false;

    const auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable");
    aside.deleteFile();
    return settingsFile.moveFileTo (aside);
}

void Application::initialise (const juce::String&)
{
    const auto options = createSettingsFileOptions (getApplicationName());
    setAsideIfUnreadable (options.getDefaultFile());

    properties = std::make_unique<juce::PropertiesFile> (options);
    dropUnsafeValues (*properties);
    commandManager = std::make_unique<juce::ApplicationCommandManager>();

    if (isRunningUnderWine())
        wineRepaintPump = std::make_unique<WineRepaintPump>();

    mainWindow = std::make_unique<MainWindow> (getApplicationName(), *this, *commandManager);
    quitSignalWatcher = std::make_unique<QuitSignalWatcher> ([this] { systemRequestedQuit(); });
}

void Application::shutdown()
{
    quitSignalWatcher = nullptr;
    mainWindow = nullptr;
    wineRepaintPump = nullptr;

    const juce::ScopedLock sl (properties->getLock());
    properties->saveIfNeeded();
}

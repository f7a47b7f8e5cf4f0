#include "app/Application.h"

#include "app/MainWindow.h"
#include "app/PreservedFileMode.h"
#include "app/RunningUnderWine.h"
#include "common/Constants.h"
#include "common/SettingsFileCheck.h"

#include <limits>

Application::Application() = default;

// Members go in reverse order: the settings file first (saving anything still unsaved),
// the window pointer last; shutdown has already destroyed the window itself.
Application::~Application() = default;

const juce::String Application::getApplicationName()    { return applicationName; }
const juce::String Application::getApplicationVersion() { return applicationVersion; }

juce::PropertiesFile::Options Application::createSettingsFileOptions (const juce::String& baseName)
{
    juce::PropertiesFile::Options options;
    options.applicationName          = baseName;
    options.filenameSuffix           = ".settings";
    options.folderName               = settingsFolderName;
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
    return SettingsFileCheck::isSafeValue (text, size);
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
    /** Moved, never copied: a file this program cannot even read is kept byte for byte;
        an earlier copy set aside is never written over.
    */
    bool moveAside (const juce::File& settingsFile)
    {
        auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable");

        if (aside.exists())
            aside = aside.getNonexistentSibling (false);

        return settingsFile.moveFileTo (aside);
    }
}

bool Application::setAsideIfUnreadable (const juce::File& settingsFile)
{
    return settingsFile.existsAsFile() && ! isLoadableSettingsFile (settingsFile) && moveAside (settingsFile);
}

juce::PropertiesFile::Options Application::prepareSettingsFile (juce::PropertiesFile::Options options)
{
    const auto settingsFile = options.getDefaultFile();
    removeStaleTemporaryFiles (settingsFile);

    // Checked once; a file that could be neither loaded nor moved aside is left alone:
    // never written over.
    if (settingsFile.existsAsFile() && ! isLoadableSettingsFile (settingsFile) && ! moveAside (settingsFile))
        options.doNotSave = true;

    return options;
}

void Application::removeStaleTemporaryFiles (const juce::File& settingsFile)
{
    // The framework saves through "<name>_temp<hex><suffix>" beside the file and moves it
    // over the file; one left by a save that was killed is never used again. A young one
    // may belong to another copy of the program saving right now.
    const auto pattern = settingsFile.getFileNameWithoutExtension() + "_temp*" + settingsFile.getFileExtension();
    const auto staleBefore = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);

    for (const auto& file : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, pattern))
        if (file.getLastModificationTime() < staleBefore)
            file.deleteFile();
}

bool Application::isLoadableSettingsFile (const juce::File& settingsFile)
{
    // The size first: a huge file is not even read.
    if (settingsFile.getSize() > (juce::int64) SettingsFileCheck::maxFileSize)
        return false;

    juce::MemoryBlock content;

    return settingsFile.loadFileAsData (content)
        && SettingsFileCheck::isLoadable (content.getData(), content.getSize());
}

void Application::initialise (const juce::String&)
{
    // First, so a quit signal during start-up is a quit request too; it is acted on once
    // the message loop runs.
    quitSignalWatcher = std::make_unique<QuitSignalWatcher> ([this] { systemRequestedQuit(); });

    const auto options = prepareSettingsFile (createSettingsFileOptions (getApplicationName()));

    properties = std::make_unique<juce::PropertiesFile> (options);
    dropUnsafeValues (*properties);
    commandManager = std::make_unique<juce::ApplicationCommandManager>();

    if (isRunningUnderWine())
        wineRepaintPump = std::make_unique<WineRepaintPump>();

    mainWindow = std::make_unique<MainWindow> (getApplicationName(), *this, *commandManager);

    displayLossWatcher = std::make_unique<DisplayLossWatcher> ([this]
    {
        const PreservedFileMode keepMode (properties->getFile());
        mainWindow->saveSettingsWithoutDisplay();
        const juce::ScopedLock sl (properties->getLock());
        properties->saveIfNeeded();
    });
}

void Application::shutdown()
{
    displayLossWatcher = nullptr;
    quitSignalWatcher = nullptr;

    // The window and its content write their settings as they go.
    const PreservedFileMode keepMode (properties->getFile());
    mainWindow = nullptr;
    wineRepaintPump = nullptr;

    const juce::ScopedLock sl (properties->getLock());
    properties->saveIfNeeded();
}

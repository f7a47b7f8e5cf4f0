#include "app/Application.h"

#include "app/MainWindow.h"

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

void Application::initialise (const juce::String&)
{
    properties = std::make_unique<juce::PropertiesFile> (createSettingsFileOptions (getApplicationName()));
    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), *this, *commandManager);
    quitSignalWatcher = std::make_unique<QuitSignalWatcher> ([this] { systemRequestedQuit(); });
}

void Application::shutdown()
{
    quitSignalWatcher = nullptr;
    mainWindow = nullptr;

    const juce::ScopedLock sl (properties->getLock());
    properties->saveIfNeeded();
}

#pragma once

#include "app/QuitSignalWatcher.h"
#include "app/WineRepaintPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's one application object: opens the settings file, creates the command
    manager and the main window, and tears them down in a fixed order at quit.
*/
class Application : public juce::JUCEApplication
{
public:
    class MainWindow;

    Application();
    ~Application() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    /** The settings file's options: where it lives and how it is written. */
    static juce::PropertiesFile::Options createSettingsFileOptions (const juce::String& applicationName);

    /** Moves a settings file that the framework's XML reader cannot read safely aside
        (to "<name>.unreadable"), so the program starts from the defaults and writes a
        fresh file at quit. Returns true if the file was moved.
    */
    static bool setAsideIfUnreadable (const juce::File& settingsFile);

    /** False for text the framework's XML reader mishandles: text that is not strictly
        valid UTF-8 (it reads past the end of its buffer) and a processing instruction after
        the start (inside an element, followed by text, it never returns).
    */
    static bool isSafeXmlText (const char* text, size_t size);

    /** Drops, without saving, every loaded value that isSafeXmlText refuses: the file
        re-reads each value as XML whenever it saves, so one such value would stop the
        program at its first save. Returns how many were dropped.
    */
    static int dropUnsafeValues (juce::PropertiesFile& settings);

    /** Valid from initialise until the object is destroyed. */
    juce::PropertiesFile& getSettingsFile() const   { return *properties; }

private:
    std::unique_ptr<WineRepaintPump> wineRepaintPump;
    std::unique_ptr<QuitSignalWatcher> quitSignalWatcher;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<juce::PropertiesFile> properties;

    JUCE_DECLARE_NON_COPYABLE (Application)
};

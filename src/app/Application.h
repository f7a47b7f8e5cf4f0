#pragma once

#include "app/DisplayLossWatcher.h"
#include "app/InstanceHandOff.h"
#include "app/QuitSignalWatcher.h"
#include "app/SettingsFile.h"
#include "app/WineRepaintPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TrayIcon;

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

    /** False where the framework keeps the program to one copy (Windows); elsewhere
        InstanceHandOff does, in initialise.
    */
    bool moreThanOneInstanceAllowed() override;

    /** A later start handed over to this copy: the window comes to the front (not for a
        start at sign-in), or with quitArgument this copy quits.
    */
    void anotherInstanceStarted (const juce::String& commandLine) override;

    /** "Tessaline --quit" ends the running copy as its Quit command does (for scripts);
        with none running it starts nothing.
    */
    static constexpr const char* quitArgument = "--quit";
    static bool isQuitRequest (const juce::String& commandLine);

    /** The window's close button: hides the window to the tray icon where the desktop
        shows one (telling the user so the first time), otherwise quits.
    */
    void mainWindowCloseRequested();

    /** Every way of asking the program to quit ends here (the icon's Quit, a later start
        with quitArgument, a quit signal, the session's end): later starts are told this
        copy is ending, and message boxes that run a loop of their own are closed.
    */
    void systemRequestedQuit() override;

    /** How long a later start waits for the first copy to take its hand-over (a stopped
        or hung copy never does).
    */
    static constexpr int handOverTimeoutMs = 5000;

    /** How long a later start waits for a copy that is quitting to end. */
    static constexpr int endTimeoutMs = 10000;

    /** The settings file's options: where it lives and how it is written. */
    static juce::PropertiesFile::Options createSettingsFileOptions (const juce::String& baseName);

    /** Moves a settings file that does not load as a properties file aside (to
        "<name>.unreadable", or a numbered sibling when that is taken), byte for byte, so
        the program starts from the defaults and writes a fresh file at quit. That covers
        a file it cannot read at all, one larger than SettingsFileCheck::maxFileSize, and
        every text SettingsFileCheck refuses. Returns true if the file was moved.
    */
    static bool setAsideIfUnreadable (const juce::File& settingsFile);

    /** Where the settings are read from and written to, and how. */
    struct PreparedSettingsFile
    {
        juce::File file;                          // a link's target; none when nothing may be read
        juce::PropertiesFile::Options options;
    };

    /** Removes the stale temporary files of the settings file of these options, sets the
        file aside if it does not load (a named pipe or a device in its place included),
        and returns the file and the options to open it with: a link is followed, so the
        link stays; a file marked read-only, or one that does not load and could not be
        moved aside, is never written over (doNotSave).
    */
    static PreparedSettingsFile prepareSettingsFile (juce::PropertiesFile::Options options);

    /** Deletes what saves of this settings file that were killed left behind (the
        framework's temporary files beside it, by their exact names), once they are a
        minute old.
    */
    static void removeStaleTemporaryFiles (const juce::File& settingsFile);

    /** Whether the file is an ordinary file that can be read and SettingsFileCheck
        accepts its bytes.
    */
    static bool isLoadableSettingsFile (const juce::File& settingsFile);

    /** False for a value the framework's XML reader or writer mishandles (see
        SettingsFileCheck::isSafeValue): the properties file parses every value as XML
        when it saves, and the saved MIDI state is parsed at start-up.
    */
    static bool isSafeXmlText (const char* text, size_t size);

    /** Drops, without saving, every loaded value that isSafeXmlText refuses: the file
        re-reads each value as XML whenever it saves, so one such value would stop the
        program at its first save. Returns how many were dropped.
    */
    static int dropUnsafeValues (juce::PropertiesFile& settings);

    /** Valid from initialise until the object is destroyed. */
    SettingsFile& getSettingsFile() const   { return *properties; }

private:
    /** False when another copy runs: this one handed over (or could not) and is quitting. */
    bool claimFirstInstance();

    /** Says why this start ends without running (on the error stream, after the
        program's name) and makes its exit status 1.
    */
    void reportFailure (const juce::String& text);

    static constexpr const char* stillRunningAfterQuit = "was asked to quit, but it is still running.";

    std::unique_ptr<InstanceHandOff> instanceHandOff;
    std::unique_ptr<WineRepaintPump> wineRepaintPump;
    std::unique_ptr<QuitSignalWatcher> quitSignalWatcher;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<TrayIcon> trayIcon;
    std::unique_ptr<DisplayLossWatcher> displayLossWatcher;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<SettingsFile> properties;

    JUCE_DECLARE_NON_COPYABLE (Application)
};

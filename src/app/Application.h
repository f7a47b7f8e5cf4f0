#pragma once

#include "app/MainWindow.h"
#include "app/Wiring.h"
#include "platform/DisplayLossWatcher.h"
#include "platform/InstanceHandOff.h"
#include "platform/QueuedEventsPump.h"
#include "platform/QuitSignalWatcher.h"
#include "platform/WineRepaintPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TrayIcon;

/** The program's one application object: answers the start (one running copy), opens
    the settings file, makes and starts the bridge (BridgeEngine) and shows it in the
    main window (all through Wiring) and the tray icon, and tears them down in the
    reverse order at quit (shutdown).
*/
class Application : public juce::JUCEApplication
{
public:
    Application();
    ~Application() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    /** True: the framework's check is not used as it stands; initialise answers the
        start through InstanceHandOff, which drives the framework's pieces where they
        do the job (Windows).
    */
    bool moreThanOneInstanceAllowed() override   { return true; }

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

    /** Writes everything the program keeps into the settings file, in one save, without
        asking the window system anything (it may be gone): at the quit, at a sign-out
        and at a quit signal.
    */
    void saveAll();

private:
    /** False when another copy runs: this one handed over (or could not) and is quitting. */
    bool claimFirstInstance();

    /** Says why this start ends without running (on the error stream, after the
        program's name) and makes its exit status 1.
    */
    void reportFailure (const juce::String& text);

    MainWindow* getMainWindow() const noexcept   { return wiring != nullptr ? &wiring->getView() : nullptr; }

    /** A start at sign-in may come before the desktop's tray (the race every autostart
        entry meets): its window waits this long, hidden, for a tray to dock in, and
        shows only if none came.
    */
    static constexpr int trayWaitMs = 10000;

    struct TrayWait final : juce::Timer
    {
        explicit TrayWait (Application& owner) : app (owner) {}
        void timerCallback() override;
        Application& app;
    };

    TrayWait trayWait { *this };
    std::unique_ptr<InstanceHandOff> instanceHandOff;
    std::unique_ptr<WineRepaintPump> wineRepaintPump;
    std::unique_ptr<QueuedEventsPump> queuedEventsPump;
    std::unique_ptr<QuitSignalWatcher> quitSignalWatcher;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<Wiring<MainWindow>> wiring;
    std::unique_ptr<TrayIcon> trayIcon;
    std::unique_ptr<DisplayLossWatcher> displayLossWatcher;

    JUCE_DECLARE_NON_COPYABLE (Application)
};

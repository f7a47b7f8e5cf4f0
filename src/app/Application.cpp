#include "app/Application.h"

#include "app/MainWindow.h"
#include "common/Constants.h"
#include "engine/BridgeEngine.h"
#include "platform/DesktopLibraries.h"
#include "platform/NativeModalLoops.h"
#include "platform/NativeTrayIcon.h"
#include "platform/RunningUnderWine.h"
#include "platform/StartAtSignIn.h"
#include "ui/TrayIcon.h"

#include <cstdio>

Application::Application() = default;

// Members go in reverse order of declaration: the settings file first (saving anything
// still unsaved), then the command manager, and the claim to be the running copy last,
// so a start that follows reads what this one saved. shutdown has already destroyed the
// bridge, the window, the watchers and the repaint pump, so their pointers are empty by
// then.
Application::~Application() = default;

const juce::String Application::getApplicationName()    { return applicationName; }
const juce::String Application::getApplicationVersion() { return applicationVersion; }

bool Application::moreThanOneInstanceAllowed()
{
    // The framework asks just before it hands this start's command line to a running
    // copy (where it does so), which then comes to the front.
    InstanceHandOff::letRunningCopyComeToFront();
    return ! InstanceHandOff::frameworkHandsOver();
}

bool Application::isQuitRequest (const juce::String& commandLine)
{
    return juce::StringArray::fromTokens (commandLine, true).contains (quitArgument);
}

void Application::anotherInstanceStarted (const juce::String& commandLine)
{
    if (isQuitRequest (commandLine))
        systemRequestedQuit();
    else if (mainWindow != nullptr && ! juce::StringArray::fromTokens (commandLine, true).contains (StartAtSignIn::hiddenArgument))
        mainWindow->bringToFront();
}

void Application::systemRequestedQuit()
{
    // Later starts from now on wait for this copy to end rather than hand over to it.
    if (instanceHandOff != nullptr)
        instanceHandOff->stopHearing();

    NativeModalLoops::endForQuit();
    quit();
}

void Application::mainWindowCloseRequested()
{
    // Hidden, the window is reached again only through the icon: with no tray now there
    // is none.
    if (trayIcon == nullptr || ! NativeTrayIcon::isAvailable())
    {
        systemRequestedQuit();
        return;
    }

    mainWindow->hide();

    if (! properties->getBoolValue (SettingsKeys::trayNoticeShown, false))
    {
        properties->setValue (SettingsKeys::trayNoticeShown, true);
        trayIcon->showStillRunningNotice();
    }
}

// No tray came: this desktop has none (or not yet), and a window nobody can reach would
// be a program nobody can see. Once shown, closing it quits, as on any desktop without a
// tray.
void Application::TrayWait::timerCallback()
{
    stopTimer();

    if (app.mainWindow != nullptr && ! NativeTrayIcon::isAvailable())
        app.mainWindow->bringToFront();
}

void Application::reportFailure (const juce::String& text)
{
    std::fputs ((getApplicationName() + " " + text + "\n").toRawUTF8(), stderr);
    setApplicationReturnValue (1);
}

bool Application::claimFirstInstance()
{
    const auto settingsFolder = SettingsFile::createOptions (getApplicationName()).getDefaultFile().getParentDirectory();
    const auto commandLine = getCommandLineParameters();
    const auto asksToQuit = isQuitRequest (commandLine);
    // Tried again only after the copy that held the claim has ended, or another start has
    // taken its place: starts made together during a quit each meet the one that runs
    // next, and a quit meets it too. Each round ends one copy, so a few rounds.
    for (int round = 0; round < 8; ++round)
    {
        instanceHandOff = std::make_unique<InstanceHandOff> (InstanceHandOff::chooseFolders (settingsFolder));

        const auto claim = instanceHandOff->claim ([] (const juce::String& line)
        {
            // A quit signal may come just before a later start ("kill; start again"), and
            // be heard here only after it: this copy is ending, and the later start must
            // wait for that and run, not hand over to it.
            if (QuitSignalWatcher::hasQuitSignalArrived())
                return false;

            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->anotherInstanceStarted (line);

            return true;
        });

        // Asked to quit with no other copy running: there is nothing to do, and a start
        // made meanwhile is told to wait for this one's end, not heard by it.
        if (claim != InstanceHandOff::Claim::taken)
        {
            if (asksToQuit)
            {
                instanceHandOff->stopHearing();

                // Where no folder can hold the claim, copies cannot find each other: one
                // may be running, and saying that none does would be a guess.
                if (claim == InstanceHandOff::Claim::unavailable)
                    reportFailure ("cannot tell whether a copy is running: no folder can hold its claim.");
            }

            return ! asksToQuit;
        }

        const auto handedOver = instanceHandOff->handOver (commandLine, handOverTimeoutMs);

        if (handedOver == InstanceHandOff::HandOver::noAnswer)
        {
            reportFailure ("is already running, but it did not answer.");
            return false;
        }

        if (handedOver == InstanceHandOff::HandOver::heard && ! asksToQuit)
            return false;

        // The running copy quits (asked by this start or before it): it is waited for, so
        // that what runs next finds it gone and its settings saved. Then the claim is
        // tried again: free, this start runs (or, asked to quit, finds nothing running);
        // taken by a start made meanwhile, that copy is the one handed over to.
        if (! instanceHandOff->waitForRelease (endTimeoutMs))
        {
            reportFailure (stillRunningAfterQuit);
            return false;
        }
    }

    reportFailure ("could not start: other copies kept starting and quitting.");
    return false;
}

void Application::initialise (const juce::String&)
{
    // A later start only hands over: it binds nothing and touches no settings.
    if (! claimFirstInstance())
    {
        quit();
        return;
    }

    // Without a display there is no window to show: said plainly, with nothing bound
    // and no settings touched.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        const auto missing = DesktopLibraries::findMissing();
        reportFailure (missing.isNotEmpty() ? "cannot show its window: the system library " + missing + " is missing."
                                            : "needs a graphical desktop: no display could be opened.");
        quit();
        return;
    }

    // First, so a quit signal during start-up is a quit request too; it is acted on once
    // the message loop runs.
    quitSignalWatcher = std::make_unique<QuitSignalWatcher> ([this] { systemRequestedQuit(); });

    properties = SettingsFile::open (getApplicationName());
    commandManager = std::make_unique<juce::ApplicationCommandManager>();

    if (isRunningUnderWine())
        wineRepaintPump = std::make_unique<WineRepaintPump>();

    // Before any window: an event of the window system never waits unseen.
    queuedEventsPump = std::make_unique<QueuedEventsPump>();

    // Started at sign-in, the window stays hidden where the icon can bring it back; with
    // no tray yet it waits for one (trayWait).
    const auto startHidden = getCommandLineParameterArray().contains (StartAtSignIn::hiddenArgument);
    engine = std::make_unique<BridgeEngine> (*properties, BridgeEngine::Options {});
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), *properties, *engine, *commandManager,
                                               ProgramCommands::systemActions(),
                                               [this] { mainWindowCloseRequested(); }, ! startHidden);

    // Made with or without a tray: the icon docks in one that comes later.
    trayIcon = std::make_unique<TrayIcon> (*engine, TrayIcon::Actions { [this] { mainWindow->bringToFront(); },
                                                                         [this] { systemRequestedQuit(); } });

    if (startHidden && ! NativeTrayIcon::isAvailable())
        trayWait.startTimer (trayWaitMs);

    // Started once everything that shows it listens: the first bind, the port the
    // settings file names (or the default); the network name follows when a tool has
    // told it.
    engine->start();

    displayLossWatcher = std::make_unique<DisplayLossWatcher> ([this]
    {
        // The process ends right after this (a logout): the notes held are released
        // first, as at every other quit.
        engine->stop();
        const SettingsFile::SaveTogether once (*properties);
        saveSettingsWithoutDisplay();
    });
}

void Application::saveSettingsWithoutDisplay()
{
    engine->saveSettings();
    mainWindow->saveSettingsWithoutDisplay();
}

void Application::shutdown()
{
    if (properties == nullptr)
    {
        // Where the framework handed this start's command line over (Windows), a start
        // that asked the running copy to quit returns once that copy has ended, as it
        // does where this program hands over itself: a start right after it then runs.
        if (instanceHandOff == nullptr && InstanceHandOff::frameworkHandsOver() && isQuitRequest (getCommandLineParameters()))
            if (! InstanceHandOff ({}).waitForRelease (endTimeoutMs))
                reportFailure (stillRunningAfterQuit);

        return;
    }

    trayWait.stopTimer();

    // A logout sends several signals; the first began this quit, the others must not
    // end it half-way through.
    QuitSignalWatcher::ignoreQuitSignalsFromNowOn();
    quitSignalWatcher = nullptr;

    if (instanceHandOff != nullptr)
        instanceHandOff->stopHearing();

    displayLossWatcher = nullptr;

    // The receiver's thread calls into the MIDI outputs and hands messages to the log:
    // it ends before anything it reaches goes. Tools still running are ended with the
    // engine, without waiting for them.
    engine->stop();

    // The bridge, the window and its content write their settings as they go; the file
    // is written once, when they are all in. What shows the bridge goes before it.
    const SettingsFile::SaveTogether once (*properties);
    engine->saveSettings();
    trayIcon = nullptr;
    mainWindow = nullptr;
    engine = nullptr;
    wineRepaintPump = nullptr;
    queuedEventsPump = nullptr;
}

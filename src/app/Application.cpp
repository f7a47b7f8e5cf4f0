#include "app/Application.h"

#include "app/CommandIDs.h"
#include "common/Constants.h"
#include "platform/DesktopLibraries.h"
#include "platform/NativeModalLoops.h"
#include "platform/NativeTrayIcon.h"
#include "platform/RunningUnderWine.h"
#include "platform/StartAtSignIn.h"
#include "ui/TrayIcon.h"

#include <cstdio>

Application::Application() = default;

// Members go in reverse order of declaration, the claim to be the running copy last, so
// a start that follows reads what this one saved. shutdown has already destroyed the
// wiring (the settings file, the bridge, the window), the watchers and the repaint pump,
// so their pointers are empty by then.
Application::~Application() = default;

const juce::String Application::getApplicationName()    { return applicationName; }
const juce::String Application::getApplicationVersion() { return applicationVersion; }

bool Application::isQuitRequest (const juce::String& commandLine)
{
    return juce::StringArray::fromTokens (commandLine, true).contains (quitArgument);
}

void Application::anotherInstanceStarted (const juce::String& commandLine)
{
    if (isQuitRequest (commandLine))
        systemRequestedQuit();
    else if (auto* mainWindow = getMainWindow(); mainWindow != nullptr && ! juce::StringArray::fromTokens (commandLine, true).contains (StartAtSignIn::hiddenArgument))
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

    getMainWindow()->hide();
    auto& settings = wiring->getSettings();

    if (! settings.getBoolValue (SettingsKeys::trayNoticeShown, false))
    {
        settings.setValue (SettingsKeys::trayNoticeShown, true);
        trayIcon->showStillRunningNotice();
    }
}

// No tray came: this desktop has none (or not yet), and a window nobody can reach would
// be a program nobody can see. Once shown, closing it quits, as on any desktop without a
// tray.
void Application::TrayWait::timerCallback()
{
    stopTimer();

    if (auto* mainWindow = app.getMainWindow(); mainWindow != nullptr && ! NativeTrayIcon::isAvailable())
        mainWindow->bringToFront();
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

    auto start = InstanceHandOff::answerStart (settingsFolder, commandLine, isQuitRequest (commandLine),
                                               [] (const juce::String& line)
    {
        // A quit signal may come just before a later start ("kill; start again"), and be
        // heard here only after it: this copy is ending, and the later start must wait
        // for that and run, not hand over to it.
        if (QuitSignalWatcher::hasQuitSignalArrived())
            return false;

        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->anotherInstanceStarted (line);

        return true;
    });

    instanceHandOff = std::move (start.claim);

    using Outcome = InstanceHandOff::Answer::Outcome;
    using Failure = InstanceHandOff::Answer::Failure;

    switch (start.answer.outcome)
    {
        case Outcome::run:          return true;
        case Outcome::handedOver:   return false;
        case Outcome::failed:       break;
    }

    switch (start.answer.failure)
    {
        case Failure::cannotTell:     reportFailure ("cannot tell whether a copy is running: no folder can hold its claim."); break;
        case Failure::noAnswer:       reportFailure ("is already running, but it did not answer."); break;
        case Failure::stillRunning:   reportFailure ("was asked to quit, but it is still running."); break;
        case Failure::keptStarting:   reportFailure ("could not start: other copies kept starting and quitting."); break;
        case Failure::none:           break;
    }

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

    commandManager = std::make_unique<juce::ApplicationCommandManager>();

    if (isRunningUnderWine())
        wineRepaintPump = std::make_unique<WineRepaintPump>();

    // Before any window: an event of the window system never waits unseen.
    queuedEventsPump = std::make_unique<QueuedEventsPump>();

    // Started at sign-in, the window stays hidden where the icon can bring it back; with
    // no tray yet it waits for one (trayWait).
    const auto startHidden = getCommandLineParameterArray().contains (StartAtSignIn::hiddenArgument);
    wiring = std::make_unique<Wiring<MainWindow>> (SettingsFile::open (getApplicationName()), BridgeEngine::Options {},
                                                   [this, startHidden] (BridgeEngine& engine, SettingsFile& settings)
    {
        return std::make_unique<MainWindow> (getApplicationName(), settings, engine, *commandManager,
                                             ProgramCommands::systemActions(),
                                             [this] { mainWindowCloseRequested(); }, ! startHidden);
    });

    // The first bind: the port the settings file names (or the default); the network
    // name follows when a tool has told it.
    wiring->start();

    // Made with or without a tray: the icon docks in one that comes later.
    // The note commands are the window's, so both menus write the same lines to its log.
    const auto invoke = [this] (juce::CommandID command) { return [this, command] { commandManager->invokeDirectly (command, false); }; };
    trayIcon = std::make_unique<TrayIcon> (wiring->getEngine(),
                                           TrayIcon::Actions { [this] { getMainWindow()->bringToFront(); },
                                                               [this] { systemRequestedQuit(); },
                                                               invoke (CommandIDs::releaseHeldNotes),
                                                               invoke (CommandIDs::sendTestNote) });

    if (startHidden && ! NativeTrayIcon::isAvailable())
        trayWait.startTimer (trayWaitMs);

    displayLossWatcher = std::make_unique<DisplayLossWatcher> ([this]
    {
        // The process ends right after this (a logout): the notes held are released
        // first, as at every other quit.
        wiring->stop();
        saveAll();
    });
}

void Application::saveAll()
{
    if (wiring != nullptr)
        wiring->saveAll();
}

void Application::shutdown()
{
    // A start that only handed over made nothing.
    if (wiring == nullptr)
        return;

    trayWait.stopTimer();

    // A logout sends several signals; the first began this quit, the others must not
    // end it half-way through.
    QuitSignalWatcher::ignoreQuitSignalsFromNowOn();
    quitSignalWatcher = nullptr;

    if (instanceHandOff != nullptr)
        instanceHandOff->stopHearing();

    displayLossWatcher = nullptr;

    // The receiver's thread calls into the MIDI outputs and hands messages to the log: it
    // ends before anything it reaches goes. Tools still running are ended with the
    // engine, without waiting for them. Then everything is saved, once, and what shows the
    // bridge goes before it.
    wiring->stop();
    saveAll();
    trayIcon = nullptr;
    wiring = nullptr;
    wineRepaintPump = nullptr;
    queuedEventsPump = nullptr;
}

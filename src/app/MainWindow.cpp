#include "app/MainWindow.h"

#include "app/MenuBar.h"
#include "app/ProgramCommands.h"
#include "common/Constants.h"
#include "ui/MainComponent.h"

Application::MainWindow::MainWindow (const juce::String& name,
                                     Application& applicationToUse,
                                     juce::ApplicationCommandManager& commandManagerToUse,
                                     bool showNow)
    : juce::DocumentWindow (name,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons,
                            false),
      application (&applicationToUse),
      commandManager (&commandManagerToUse)
{
    addKeyListener (commandManager->getKeyMappings());

    commandManager->registerAllCommandsForTarget (this);
    commandManager->setFirstCommandTarget (this);
    commandManager->getKeyMappings()->resetToDefaultMappings();

    // The window reaches the desktop with its native title bar. Added before that, it
    // would first get a window of its own without one, and with it a drop shadow
    // whose virtual-desktop check asks COM for a service (under Wine that wait alone
    // took 3 s of a 3.6 s start).
    setUsingNativeTitleBar (true);
    addToDesktop();

    auto& settings = application->getSettingsFile();
    auto content = std::make_unique<MainComponent> (settings, std::make_unique<MenuBar> (*commandManager));

    // A settings file the user marked read-only (or one that could be neither read nor
    // moved aside) is left as it is: said once, where the user looks.
    if (settings.savesNothing())
        content->getMessageLog().addLine (MainComponent::settingsNotSavedLine (settings.getFile()));

    setContentOwned (content.release(), true);
    setResizable (true, false);
    setResizeLimits (400, 600, 400, 3000);

    const auto state = settings.getValue (SettingsKeys::windowState, {});

    if (state.isNotEmpty())
        restoreWindowStateFromString (state);
    else
        centreWithSize (400, 650);

    // A stored place from another screen layout (or edited by hand) may lie partly or
    // wholly off every display today: the window is brought onto the nearest one. A full
    // screen window fills its display already, and would leave full screen if moved.
    if (! isFullScreen())
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getBounds()))
            setBounds (getBounds().constrainedWithin (display->userArea));

    if (showNow)
    {
        setVisible (true);
    }
    else
    {
        removeFromDesktop();
        setContentOnScreen (false);
    }
}

Application::MainWindow::~MainWindow()
{
    application->getSettingsFile().setValue (SettingsKeys::windowState, getWindowStateAsString());
}

void Application::MainWindow::moved()
{
    juce::DocumentWindow::moved();
    lastWindowState = getWindowStateAsString();
}

void Application::MainWindow::resized()
{
    juce::DocumentWindow::resized();
    lastWindowState = getWindowStateAsString();
}

void Application::MainWindow::saveSettingsWithoutDisplay()
{
    if (lastWindowState.isNotEmpty())
        application->getSettingsFile().setValue (SettingsKeys::windowState, lastWindowState);

    if (auto* content = dynamic_cast<MainComponent*> (getContentComponent()))
        content->saveSettings();
}

void Application::MainWindow::bringToFront()
{
    if (! isOnDesktop())
    {
        addToDesktop();
        setContentOnScreen (true);
    }

    setVisible (true);

    if (isMinimised())
        setMinimised (false);

    toFront (true);
}

void Application::MainWindow::hide()
{
    setVisible (false);
    removeFromDesktop();
    setContentOnScreen (false);
}

void Application::MainWindow::setContentOnScreen (bool isOnScreen)
{
    if (auto* content = dynamic_cast<MainComponent*> (getContentComponent()))
        content->setOnScreen (isOnScreen);
}

void Application::MainWindow::closeButtonPressed()
{
    application->mainWindowCloseRequested();
}

juce::ApplicationCommandTarget* Application::MainWindow::getNextCommandTarget()
{
    return nullptr;
}

void Application::MainWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    getProgramCommands (commands);
}

void Application::MainWindow::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    getProgramCommandInfo (commandID, result, commandActions);
}

bool Application::MainWindow::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    return performProgramCommand (info.commandID, commandActions);
}

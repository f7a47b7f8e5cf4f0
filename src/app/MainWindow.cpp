#include "app/MainWindow.h"

#include "app/MenuBar.h"
#include "common/Constants.h"
#include "ui/MainComponent.h"

MainWindow::MainWindow (const juce::String& name,
                        SettingsFile& settingsToUse,
                        BridgeEngine& engine,
                        juce::ApplicationCommandManager& commandManagerToUse,
                        ProgramCommands::Actions commandActions,
                        std::function<void()> closeRequestedToUse,
                        bool showNow)
    : juce::DocumentWindow (name,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons,
                            false),
      settings (settingsToUse),
      commandManager (commandManagerToUse),
      closeRequested (std::move (closeRequestedToUse)),
      // A command that fails says so in the log, which the content holds: it exists
      // before any command can be invoked.
      commands (std::move (commandActions), [this] (const juce::String& line)
      {
          if (content != nullptr)
              content->getMessageLog().addLine (line);
      })
{
    addKeyListener (commandManager.getKeyMappings());
    commandManager.registerAllCommandsForTarget (&commands);
    commandManager.setFirstCommandTarget (&commands);
    commandManager.getKeyMappings()->resetToDefaultMappings();

    // The window reaches the desktop with its native title bar. Added before that, it
    // would first get a window of its own without one, and with it a drop shadow
    // whose virtual-desktop check asks COM for a service (under Wine that wait alone
    // took 3 s of a 3.6 s start).
    setUsingNativeTitleBar (true);
    addToDesktop();

    auto ownedContent = std::make_unique<MainComponent> (engine, settings, std::make_unique<MenuBar> (commandManager));
    content = ownedContent.get();

    // A settings file the user marked read-only (or one that could be neither read nor
    // moved aside) is left as it is: said once, where the user looks.
    if (settings.savesNothing())
        content->getMessageLog().addLine (MainComponent::settingsNotSavedLine (settings.getFile()));

    setContentOwned (ownedContent.release(), false);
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
        content->setOnScreen (false);
    }
}

MainWindow::~MainWindow()
{
    settings.setValue (SettingsKeys::windowState, getWindowStateAsString());
    clearContentComponent();
    content = nullptr;
    commandManager.setFirstCommandTarget (nullptr);
}

void MainWindow::moved()
{
    juce::DocumentWindow::moved();
    lastWindowState = getWindowStateAsString();
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();
    lastWindowState = getWindowStateAsString();
}

void MainWindow::saveSettingsWithoutDisplay()
{
    if (lastWindowState.isNotEmpty())
        settings.setValue (SettingsKeys::windowState, lastWindowState);

    content->saveSettings();
}

void MainWindow::bringToFront()
{
    if (! isOnDesktop())
    {
        addToDesktop();
        content->setOnScreen (true);
    }

    setVisible (true);

    if (isMinimised())
        setMinimised (false);

    toFront (true);
}

void MainWindow::hide()
{
    setVisible (false);
    removeFromDesktop();
    content->setOnScreen (false);
}

void MainWindow::closeButtonPressed()
{
    if (closeRequested)
        closeRequested();
}

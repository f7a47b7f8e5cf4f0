#include "app/MainWindow.h"

#include "app/MenuBar.h"
#include "common/Constants.h"
#include "platform/HeightOnlyMaximise.h"
#include "engine/BridgeEngine.h"
#include "ui/MainComponent.h"

ProgramCommands::Actions MainWindow::withBridgeActions (ProgramCommands::Actions actions, BridgeEngine& engine)
{
    if (! actions.releaseHeldNotes)
        actions.releaseHeldNotes = [&engine] { return engine.releaseHeldNotes(); };

    if (! actions.sendTestNote)
        actions.sendTestNote = [&engine] { return engine.sendTestNote(); };

    return actions;
}

MainWindow::MainWindow (const juce::String& name,
                        SettingsFile& settingsToUse,
                        BridgeEngine& engine,
                        juce::ApplicationCommandManager& commandManagerToUse,
                        ProgramCommands::Actions commandActions,
                        std::function<void()> closeRequestedToUse,
                        bool showNow)
    : juce::DocumentWindow (name,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            // No maximise: the window is 400 wide at every height, and a
                            // window manager's maximise made a 400 px strip at the
                            // screen's left edge. A stored full screen is still restored.
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                            false),
      settings (settingsToUse),
      commandManager (commandManagerToUse),
      closeRequested (std::move (closeRequestedToUse)),
      // A command says what it did, or that it failed, in the log, which the content
      // holds: it exists before any command can be invoked.
      commands (withBridgeActions (std::move (commandActions), engine), [this] (const juce::String& line)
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

    // A save that fails (a full disk) is said there too; after the window it goes to the
    // program's log.
    settings.setSaveFailureListener ([this] (const juce::String& line) { content->getMessageLog().addLine (line); });

    setContentOwned (ownedContent.release(), false);
    setResizable (true, false);
    setResizeLimits (400, 600, 400, 3000);
    content->onMinimumHeightChanged = [this] { followContentMinimum(); };

    if (const auto stored = WindowPlacement::fromString (settings.getValue (SettingsKeys::windowState, {})))
    {
        placement = *stored;
    }
    else
    {
        centreWithSize (400, 650);
        placement.area = getBounds();
    }

    applyPlacement();
    followContentMinimum();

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
    settings.setSaveFailureListener (nullptr);
    clearContentComponent();
    content = nullptr;
    commandManager.setFirstCommandTarget (nullptr);
}

void MainWindow::moved()
{
    juce::DocumentWindow::moved();
    windowMovedOrResized();
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();

    // A maximise changes the size: only then is the window manager's state asked (a
    // round trip to the display).
    if (! applyingPlacement && ! isFullScreen())
        if (auto* peer = getPeer())
            keepMaximiseToHeight (*peer);

    windowMovedOrResized();
}

std::optional<juce::BorderSize<int>> MainWindow::knownFrame() const
{
    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;

    return {};
}

// An X11 window manager puts a new window's frame, not the window, where the window asked
// to be, and says how large the frame is only once it has drawn it. Until then the
// framework cannot tell a window's own place from its frame's: it places a new native
// window as if it had no frame, and its own restore of a stored place takes the frame
// off twice when the frame becomes known halfway through (a window 25 px shorter at each
// start, 20 px lower at each show). So the window is placed here: its frame where the
// last frame stood, then, once the window manager has said the frame, the window's own
// area put exactly where it was.
void MainWindow::applyPlacement()
{
    // A stored place from another screen layout (or edited by hand), or one a window
    // manager's own maximise left behind, may lie partly off every display today: the
    // window and its frame are brought onto the nearest one.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (placement.area))
        placement = placement.keptWithin (display->userArea);

    // The framework reports moves from inside the calls below, which must not be taken
    // for the user's.
    const auto target = placement;
    const juce::ScopedValueSetter<bool> placing (applyingPlacement, true);
    pendingArea = target.area;

    if (isFullScreen())
        setFullScreen (false);

    if (knownFrame())
        setBoundsConstrained (target.area);
    else
        setBounds (target.area.translated (-target.frame.getLeft(), -target.frame.getTop()));

    if (target.fullScreen)
        setFullScreen (true);

    // With no window manager no frame is ever said: the window stands where it asked.
    // (A timer of the window's own: one the framework owned would outlive a quick quit.)
    placementTimeout.startTimer (2000);
}

// The window is never lower than its content needs (the open connection settings need
// more than the 600 px of the closed ones): the limits count the frame, as the
// framework's do, and a window lower than that grows.
void MainWindow::followContentMinimum()
{
    const auto needed = content->getMinimumHeight();
    const auto frame = knownFrame().value_or (placement.frame);

    // The limits alone: the framework's setResizeLimits also sets the window's bounds
    // again, which takes a maximised window out of its maximised state.
    if (auto* limits = getConstrainer())
        limits->setSizeLimits (400, juce::jmax (600, needed + frame.getTopAndBottom()), 400, 3000);

    if (getHeight() < needed && ! isFullScreen())
    {
        auto area = getBounds().withHeight (needed);

        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (area))
            area = WindowPlacement { false, area, frame }.keptWithin (display->userArea).area;

        placement.area = area;
        setBoundsConstrained (area);
    }
}

void MainWindow::windowMovedOrResized()
{
    if (! applyingPlacement && pendingArea && knownFrame() && isOnDesktop() && ! isFullScreen() && ! isMinimised())
    {
        const auto area = *pendingArea;
        pendingArea.reset();

        if (getBounds() != area)
            setBoundsConstrained (area);
    }

    notePlacement();
}

void MainWindow::notePlacement()
{
    // Between a placement and the window manager's frame the window's place is not yet
    // its own; minimised, hidden or full screen it keeps the place it had before.
    if (applyingPlacement || pendingArea || ! isOnDesktop() || isMinimised())
        return;

    placement.fullScreen = isFullScreen();

    if (! placement.fullScreen)
        placement.area = getBounds();

    if (const auto frame = knownFrame())
        placement.frame = *frame;
}

void MainWindow::writeSettings (SettingsFile& settingsToWrite) const
{
    // The place the window system last reported: asking it now could wait on a display
    // that has gone.
    settingsToWrite.setValue (SettingsKeys::windowState, placement.toString());
    content->writeSettings (settingsToWrite);
}

void MainWindow::bringToFront()
{
    if (! isOnDesktop())
    {
        // A new native window stands where the last one stood, full screen if it was.
        addToDesktop();
        applyPlacement();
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

#include "ui/MidiDeviceSelector.h"

#include "engine/BridgeState.h"
#include "ui/ActivityLight.h"
#include "ui/ColourSchemes.h"
#include "ui/HelpButton.h"
#include "ui/HelpCallouts.h"
#include "ui/Typography.h"

// keyNameForRow recognises the row by comparing with this text, so the list must hold it exactly
// as returned here.
juce::String MidiDeviceSelector::aliasRowName()
{
    return juce::translate ("Virtual MIDI Output (to DAW)");
}

// The leading space belongs to the text, as it is appended directly: "Synth" becomes "Synth (not
// connected)". It is for display, and the key stays "Synth".
juce::String MidiDeviceSelector::notConnectedSuffix()
{
    return juce::translate (" (not connected)");
}

juce::String MidiDeviceSelector::nothingTickedLine()
{
    return juce::translate ("Notes are arriving, but no MIDI output is ticked.");
}

MidiDeviceSelector::MidiDeviceSelector (MidiOutputChoice& outputsToUse, const juce::String& virtualOutputNameToUse)
    : outputs (outputsToUse),
      virtualOutputName (virtualOutputNameToUse)
{
    midiOutputsList = std::make_unique<MidiOutputSelectorComponentListBox> (outputs, virtualOutputName);
    midiOutputsList->setComponentID ("list");
    addAndMakeVisible (*midiOutputsList);

    midiOutputLabel = std::make_unique<juce::Label> ("lm", juce::translate ("MIDI Output"));
    midiOutputLabel->setComponentID ("heading");
    midiOutputLabel->setFont (Typography::title());
    midiOutputLabel->setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (*midiOutputLabel);

    midiOutputHelpButton = std::make_unique<juce::DrawableButton> ("Help with MIDI Output", juce::DrawableButton::ImageFitted);
    setUpHelpButton (*midiOutputHelpButton);
    midiOutputHelpButton->setComponentID ("help");
    midiOutputHelpButton->onClick = [this]
    {
        showHelpCallout (outputs.getOwnOutputName().isNotEmpty() ? midiOutputHelpWithOwnPort : midiOutputHelpWithoutOwnPort());
    };
    addAndMakeVisible (*midiOutputHelpButton);

    nothingTicked.setComponentID ("nothingTicked");
    nothingTicked.setText (nothingTickedLine(), juce::dontSendNotification);
    nothingTicked.setFont (Typography::listItem());
    nothingTicked.setColour (juce::Label::textColourId, juce::Colour (failureRed));
    nothingTicked.setJustificationType (juce::Justification::centredLeft);
    addChildComponent (nothingTicked);

    outputs.addChangeListener (this);
    refresh();
    resized();
}

void MidiDeviceSelector::showTraffic (juce::uint32 lastMidiMsToShow)
{
    midiOutputsList->flashOutputsSentTo();
    lastMidiMs = lastMidiMsToShow;
    showNothingTicked();
}

void MidiDeviceSelector::showNothingTicked()
{
    const auto now = juce::Time::getMillisecondCounter();
    const auto show = BridgeState::isWithin (lastMidiMs, now, BridgeState::sendingWindowMs) && ! outputs.isAnyOutputOpen();

    // Looked at again once the notes would count as stopped.
    if (show)
        startTimer ((int) juce::jlimit ((juce::uint32) 100, BridgeState::sendingWindowMs, BridgeState::sendingWindowMs - (now - lastMidiMs) + 50));
    else
        stopTimer();

    if (show != nothingTicked.isVisible())
    {
        nothingTicked.setVisible (show);
        resized();
    }
}

void MidiDeviceSelector::timerCallback()
{
    showNothingTicked();
}

MidiDeviceSelector::~MidiDeviceSelector()
{
    outputs.removeChangeListener (this);
    midiOutputHelpButton.reset();
    midiOutputLabel.reset();
    midiOutputsList.reset();
}

void MidiDeviceSelector::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
    showNothingTicked();   // an output ticked meanwhile takes the line away
    resized();
}

void MidiDeviceSelector::followDarkMode()
{
    setUpHelpButton (*midiOutputHelpButton);
    // The list looks its colours up while painting, so a repaint is enough; the help button needs
    // its images set again.
    midiOutputsList->repaint();
    repaint();
}

void MidiDeviceSelector::refresh()
{
    midiOutputsList->refreshItems();
}

void MidiDeviceSelector::resized()
{
    const auto font = Typography::title();
    midiOutputLabel->setFont (font);

    const auto width = getWidth(), height = getHeight();
    const auto headerHeight = juce::jmin (height, (int) (font.getHeight() + 10.0f));
    const auto buttonWidth = juce::jmin (width, 25);

    midiOutputHelpButton->setBounds (width - buttonWidth, 0, buttonWidth, headerHeight);
    midiOutputLabel->setBounds (0, 0, width - buttonWidth, headerHeight);
    midiOutputsList->setRowHeight (juce::jmax (1, (int) ((float) itemHeight * 0.7f)));
    auto listArea = juce::Rectangle<int> (0, headerHeight, width, juce::jmax (0, height - headerHeight));

    // The line takes the list's last row while it shows.
    if (nothingTicked.isVisible())
        nothingTicked.setBounds (listArea.removeFromBottom (juce::jmin (listArea.getHeight(), 20)));

    midiOutputsList->setBounds (listArea);
}

//==============================================================================
MidiDeviceSelector::MidiOutputSelectorComponentListBox::MidiOutputSelectorComponentListBox (MidiOutputChoice& outputsToUse,
                                                                                            const juce::String& virtualOutputNameToUse)
    : juce::ListBox ({}, nullptr),
      outputs (outputsToUse),
      virtualOutputName (virtualOutputNameToUse)
{
    refreshItems();
    setModel (this);
    setTitle (juce::translate ("MIDI Output"));
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
}

MidiDeviceSelector::MidiOutputSelectorComponentListBox::~MidiOutputSelectorComponentListBox() = default;

void MidiDeviceSelector::MidiOutputSelectorComponentListBox::refreshItems()
{
    // The system's outputs, then those switched on whose device is absent now.
    items = outputs.getListedOutputs();
    numListedItems = items.size();
    // One listing of the system's outputs serves both (on Windows each is a system query).
    items.addArray (outputs.getAbsentEnabledOutputs (items));
    updateContent();
    repaint();
}

void MidiDeviceSelector::MidiOutputSelectorComponentListBox::paint (juce::Graphics& g)
{
    fillRoundedListBackground (g, getLocalBounds());
    juce::ListBox::paint (g);

    if (items.isEmpty())
    {
        g.setColour (juce::Colours::grey);
        g.setFont (Typography::emptyListNote());
        g.drawText (juce::translate ("No MIDI Outputs Available"), 0, 0, getWidth(), getHeight() / 2,
                    juce::Justification::centred, true);
        g.drawText (noMidiOutputsReason(), 0, getHeight() / 2 - 4, getWidth(), getHeight() / 3,
                    juce::Justification::centredTop, true);
    }
}

int MidiDeviceSelector::MidiOutputSelectorComponentListBox::getNumRows()
{
    return items.size();
}

juce::String MidiDeviceSelector::MidiOutputSelectorComponentListBox::keyNameForRow (int row) const
{
    // A row outside the list gives an empty string here; the callers check the row first.
    const auto& name = items[row];
    return name == aliasRowName() ? virtualOutputName : name;
}

// Both the right edge of the tick box and the limit of the area where a click flips it, so what is
// drawn and what reacts stay in step.
int MidiDeviceSelector::MidiOutputSelectorComponentListBox::getTickX() const
{
    return getRowHeight();
}

void MidiDeviceSelector::MidiOutputSelectorComponentListBox::paintListBoxItem (int row, juce::Graphics& g,
                                                                               int width, int height, bool rowIsSelected)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    if (rowIsSelected)
        g.fillAll (findColour (juce::TextEditor::highlightColourId));

    const bool ticked = isRowTicked (row);
    const auto tickSize = (float) height * 0.75f;

    getLookAndFeel().drawTickBox (g, *this, (float) getTickX() - tickSize, ((float) height - tickSize) * 0.5f,
                                  tickSize, tickSize, ticked, true, true, false);

    const auto absent = row >= numListedItems;
    g.setFont (Typography::listItem());
    g.setColour (findColour (juce::ListBox::textColourId, true).withMultipliedAlpha (absent ? 0.5f : 1.0f));

    const auto left = juce::jmin (width, (int) ((float) height * 0.5f + (float) getTickX()));
    const auto lightSide = juce::jmin (10, height);
    const auto right = juce::jmax (left, width - lightSide - 10);
    g.drawText (getRowText (row),
                juce::Rectangle<float> ((float) left, -1.0f, (float) (right - left), (float) height),
                juce::Justification::centredLeft, true);

    // An open output's light, lit for a moment after something was sent to it.
    if (ticked && ! absent)
        ActivityLight::paintLight (g, juce::Rectangle<float> ((float) (width - lightSide - 8), (float) (height - lightSide) * 0.5f,
                                                              (float) lightSide, (float) lightSide),
                                   isRowLit (row), findColour (juce::ListBox::textColourId, true));
}

void MidiDeviceSelector::MidiOutputSelectorComponentListBox::flashOutputsSentTo()
{
    bool anyLit = false;

    for (int row = 0; row < numListedItems; ++row)
    {
        const auto key = keyNameForRow (row);
        const auto sent = outputs.getNumBlocksSent (key);
        auto& seen = blocksSeen[key];

        if (sent != seen)
        {
            seen = sent;

            if (sent != 0)
            {
                litOutputs.addIfNotAlreadyThere (key);
                repaintRow (row);
                anyLit = true;
            }
        }
    }

    if (anyLit)
        startTimer (ActivityLight::litMs);
}

bool MidiDeviceSelector::MidiOutputSelectorComponentListBox::isRowLit (int row) const
{
    return juce::isPositiveAndBelow (row, numListedItems) && litOutputs.contains (keyNameForRow (row));
}

void MidiDeviceSelector::MidiOutputSelectorComponentListBox::timerCallback()
{
    stopTimer();
    litOutputs.clear();
    repaint();
}

juce::String MidiDeviceSelector::MidiOutputSelectorComponentListBox::getRowText (int row) const
{
    return row >= numListedItems ? items[row] + notConnectedSuffix() : items[row];
}

bool MidiDeviceSelector::MidiOutputSelectorComponentListBox::isRowTicked (int row) const
{
    return juce::isPositiveAndBelow (row, items.size()) && outputs.isEnabled (keyNameForRow (row));
}

namespace
{
    /** Lies over a row, seen only by screen readers: a check box with the output's name
        and tick, which their toggle action flips. The row itself still paints and takes
        the clicks and keys.
    */
    class TickBoxRowAccessibility : public juce::Component
    {
    public:
        using ListBox = MidiDeviceSelector::MidiOutputSelectorComponentListBox;

        explicit TickBoxRowAccessibility (ListBox& ownerToUse) : owner (ownerToUse)
        {
            // Clicks fall through to the row underneath, which selects and flips as usual.
            setInterceptsMouseClicks (false, false);
            setWantsKeyboardFocus (false);
        }

        // Changes when the list reuses the component for another row. The handler below reads it
        // at each request, so it need not be made again.
        int row = -1;

    private:
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
        {
            struct Handler : public juce::AccessibilityHandler
            {
                explicit Handler (TickBoxRowAccessibility& r)
                    : juce::AccessibilityHandler (r, juce::AccessibilityRole::toggleButton,
                                                  juce::AccessibilityActions().addAction (juce::AccessibilityActionType::toggle,
                                                                                          [&r] { r.owner.flipEnablement (r.row); })),
                      rowComponent (r)
                {
                }

                juce::String getTitle() const override   { return rowComponent.owner.getRowText (rowComponent.row); }

                juce::AccessibleState getCurrentState() const override
                {
                    // Checkable is reported in either state, so that an unticked row is still
                    // announced as a check box.
                    const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
                    return rowComponent.owner.isRowTicked (rowComponent.row) ? state.withChecked() : state;
                }

                TickBoxRowAccessibility& rowComponent;
            };

            return std::make_unique<Handler> (*this);
        }

        ListBox& owner;
    };
}

juce::Component* MidiDeviceSelector::MidiOutputSelectorComponentListBox::refreshComponentForRow (int row, bool,
                                                                                                 juce::Component* existing)
{
    // Takes ownership of what the list passes in. Unless it is reused below, it is deleted on
    // return, also when the row no longer exists.
    std::unique_ptr<juce::Component> previous (existing);

    if (! juce::isPositiveAndBelow (row, items.size()))
        return nullptr;

    // The type is tested before release, so a component of another kind stays with previous and is
    // deleted, not lost.
    auto rowComponent = dynamic_cast<TickBoxRowAccessibility*> (previous.get()) != nullptr
                          ? std::unique_ptr<TickBoxRowAccessibility> (static_cast<TickBoxRowAccessibility*> (previous.release()))
                          : std::make_unique<TickBoxRowAccessibility> (*this);
    rowComponent->row = row;
    // Owned by the list from here, as the framework's interface has it.
    return rowComponent.release();
}

void MidiDeviceSelector::MidiOutputSelectorComponentListBox::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    clickedAt (row, e.x);
}

void MidiDeviceSelector::MidiOutputSelectorComponentListBox::clickedAt (int row, int x)
{
    selectRow (row);

    // At a row height of 20, a click at x = 19 selects the row and flips it, while one at x = 20
    // only selects it.
    if (x < getTickX())
        flipEnablement (row);
}

void MidiDeviceSelector::MidiOutputSelectorComponentListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // Works across the whole row, including the text, where a single click only selects.
    flipEnablement (row);
}

void MidiDeviceSelector::MidiOutputSelectorComponentListBox::returnKeyPressed (int lastSelectedRow)
{
    // The row may be -1 when nothing is selected; flipEnablement ignores that.
    flipEnablement (lastSelectedRow);
}

bool MidiDeviceSelector::MidiOutputSelectorComponentListBox::keyPressed (const juce::KeyPress& key)
{
    // With no row selected the key goes on to the base class. Returning true after a flip keeps
    // the space from reaching the parents as well.
    if (key == juce::KeyPress (juce::KeyPress::spaceKey) && isRowSelected (getLastRowSelected()))
    {
        flipEnablement (getLastRowSelected());
        return true;
    }

    return juce::ListBox::keyPressed (key);
}

void MidiDeviceSelector::MidiOutputSelectorComponentListBox::flipEnablement (int row)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    const auto key = keyNameForRow (row);
    outputs.setEnabled (key, ! outputs.isEnabled (key));
}

#pragma once

#include "engine/MidiOutputChoice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

/** The MIDI output panel: a heading, a help button and a list of the system's outputs,
    each with a tick box that opens or closes it through the engine's MIDI output choice.
    The list follows the choice through its change messages.
*/
class MidiDeviceSelector : public juce::Component,
                           private juce::ChangeListener,
                           private juce::Timer
{
public:
    class MidiOutputSelectorComponentListBox;

    MidiDeviceSelector (MidiOutputChoice& outputs, const juce::String& virtualOutputName);
    ~MidiDeviceSelector() override;

    void resized() override;

    /** Takes the help image of the mode the system is in now, and repaints. */
    void followDarkMode();

    /** After something arrived: the lights of the outputs sent to flash, and while notes
        arrive (the last came at lastMidiMs, Time::getMillisecondCounter's time, less than
        ten seconds ago) with no output open, a line under the list says so.
    */
    void showTraffic (juce::uint32 lastMidiMs);

    /** The line shown while notes arrive and no output is ticked. */
    static juce::String nothingTickedLine();

    // The children are found by their component IDs: "heading", "help", "list",
    // "nothingTicked".

    /** The name shown for a device that stands for the program's virtual output. */
    static juce::String aliasRowName();

    /** Follows the name of an output that is switched on while its device is absent. */
    static juce::String notConnectedSuffix();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void showNothingTicked();
    void refresh();

    MidiOutputChoice& outputs;
    const int itemHeight = 32;
    std::unique_ptr<MidiOutputSelectorComponentListBox> midiOutputsList;
    std::unique_ptr<juce::Label> midiOutputLabel;
    std::unique_ptr<juce::DrawableButton> midiOutputHelpButton;
    juce::Label nothingTicked;
    juce::uint32 lastMidiMs = 0;
    const juce::String virtualOutputName;

    JUCE_DECLARE_NON_COPYABLE (MidiDeviceSelector)
};

class MidiDeviceSelector::MidiOutputSelectorComponentListBox : public juce::ListBox,
                                                               private juce::ListBoxModel,
                                                               private juce::Timer
{
public:
    MidiOutputSelectorComponentListBox (MidiOutputChoice& outputs, const juce::String& virtualOutputName);
    ~MidiOutputSelectorComponentListBox() override;

    void paint (juce::Graphics&) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastSelectedRow) override;

    /** Space, like Return, ticks or unticks the selected output. */
    bool keyPressed (const juce::KeyPress&) override;

    /** A click at x within a row: selects it, and toggles it when left of the tick's end. */
    void clickedAt (int row, int x);

    void flipEnablement (int row);
    int getTickX() const;

    /** A row's name as shown (an absent output's with notConnectedSuffix), and its tick. */
    juce::String getRowText (int row) const;
    bool isRowTicked (int row) const;

    /** Each row is, for screen readers, a check box named after its output. */
    juce::Component* refreshComponentForRow (int row, bool isSelected, juce::Component* existing) override;
    juce::String getNameForRow (int row) override   { return getRowText (row); }

    /** Re-reads the system's outputs (and the absent ones switched on) and repaints. */
    void refreshItems();

    /** Lights the rows of the open outputs sent to since the last look. */
    void flashOutputsSentTo();

    /** Whether the row's light is lit now. */
    bool isRowLit (int row) const;


private:
    juce::String keyNameForRow (int row) const;
    void timerCallback() override;

    MidiOutputChoice& outputs;
    const juce::String virtualOutputName;
    juce::StringArray items;
    int numListedItems = 0;
    std::map<juce::String, juce::uint32> blocksSeen;
    juce::StringArray litOutputs;

    JUCE_DECLARE_NON_COPYABLE (MidiOutputSelectorComponentListBox)
};

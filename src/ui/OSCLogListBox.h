#pragma once

#include "bridge/MessageThreadHandOff.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_osc/juce_osc.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

/** The message log: the last 200 lines describing the OSC messages and bundles
    received, and one line for each datagram that was not valid OSC, newest at the bottom.

    Everything runs on the message thread except the invalid-datagram report, which
    the OSC receiver makes on its own thread; that line is handed to the message thread.

    What arrives is formatted only when it is shown or read, and then only what still
    fits: in a flood, most of a batch's lines would be pushed out by the rest of the
    same batch before anyone sees them.
*/
class OSCLogListBox : public juce::ListBox,
                      private juce::ListBoxModel,
                      private juce::AsyncUpdater
{
public:
    OSCLogListBox();
    ~OSCLogListBox() override;

    /** Adds the lines OSCLogFormat writes for a message or bundle; only those that
        still fit in the log once it is shown or read are ever formatted.
    */
    void addOSCMessage (const juce::OSCMessage& message, int level = 0);
    void addOSCBundle (const juce::OSCBundle& bundle, int level = 0);

    /** A reporter for invalid datagrams (only the size is used) that stays safe to call
        from one thread even while or after the log is destroyed: a late report is
        dropped. The line arrives with the next batch on the message thread; under a
        flood, a line says how many were not shown.
    */
    std::function<void (const char*, int)> createInvalidPacketReporter();

    void clear();
    void addLine (const juce::String& text);

    /** Rows that pass under the bottom-right corner of this size (where the Clear
        button stands over the log) end their text before it.
    */
    void keepCornerFree (int width, int height);

    /** The line shown at a row (0 at the top); empty past the end. */
    juce::String getLine (int row);

    int getNumRows() override;
    void paint (juce::Graphics&) override;
    void colourChanged() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;

    static constexpr int maxLines = 200;

private:
    /** Input not yet formatted: a message (copied; its strings are shared, not copied)
        or lines already written.
    */
    struct Waiting
    {
        std::optional<juce::OSCMessage> message;
        juce::StringArray lines;
        int level = 0;
        int numLines = 0;
    };

    void handleAsyncUpdate() override;
    void addWaiting (Waiting&&);
    void formatWaiting();
    void appendToRing (const juce::String& text);

    // Never more than it takes to fill the log: older input is dropped as it arrives.
    std::deque<Waiting> waiting;
    int numWaitingLines = 0;

    int nextIndex = 0;
    int firstIndex = 0;
    bool isFull = false;
    juce::StringArray lines;

    // Reports of invalid datagrams, from the receiving thread, in batches.
    MessageThreadHandOff<int> invalidPackets;

    juce::Rectangle<int> keptCorner;

    JUCE_DECLARE_NON_COPYABLE (OSCLogListBox)
};

#pragma once

#include "engine/BridgeEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_osc/juce_osc.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

/** The message log: the last 200 lines describing the OSC messages and bundles
    received, one line for each datagram that was not valid OSC, and one for each count
    of those that came faster than the log could show them, newest at the bottom. It
    listens to the engine's log feed, and takes lines of the program's own.

    Message thread only.

    What arrives is formatted only when it is shown or read, and then only what still
    fits: in a flood, most of a batch's lines would be pushed out by the rest of the
    same batch before anyone sees them.
*/
class OSCLogListBox : public juce::ListBox,
                      public BridgeEngine::LogListener,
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

    // What the engine's log feed delivers.
    void oscMessageArrived (const juce::OSCMessage& message) override   { addOSCMessage (message); }
    void oscBundleArrived (const juce::OSCBundle& bundle) override      { addOSCBundle (bundle); }
    void invalidDatagramArrived (int numBytes) override;
    void entriesSkipped (int count) override;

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

    juce::Rectangle<int> keptCorner;

    JUCE_DECLARE_NON_COPYABLE (OSCLogListBox)
};

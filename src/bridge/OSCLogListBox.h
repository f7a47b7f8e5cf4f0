#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_osc/juce_osc.h>

#include <functional>
#include <memory>

/** The message log: the last 200 lines describing the OSC messages and bundles
    received, and one line for each datagram that was not valid OSC, newest at the bottom.

    Everything runs on the message thread except the invalid-datagram report, which
    the OSC receiver makes on its own thread; that line is handed to the message thread.
*/
class OSCLogListBox : public juce::ListBox,
                      private juce::ListBoxModel,
                      private juce::AsyncUpdater
{
public:
    OSCLogListBox();
    ~OSCLogListBox() override;

    void addOSCMessage (const juce::OSCMessage& message, int level = 0);
    void addOSCBundle (const juce::OSCBundle& bundle, int level = 0);
    void addOSCMessageArgument (const juce::OSCArgument& argument, int level);

    /** Safe to call from any thread while the log exists; only the size is used. */
    void addInvalidOSCPacket (const char* data, int dataSize);

    /** A reporter for invalid datagrams that stays safe to call from any thread even
        while or after the log is destroyed: a late report is dropped.
    */
    std::function<void (const char*, int)> createInvalidPacketReporter();

    void clear();
    void addLine (const juce::String& text);

    /** The line shown at a row (0 at the top); empty past the end. */
    juce::String getLine (int row) const;

    int getNumRows() override;
    void paint (juce::Graphics&) override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;

    static juce::String getIndentationString (int level);

    static constexpr int maxLines = 200;

private:
    void handleAsyncUpdate() override;

    int nextIndex = 0;
    int firstIndex = 0;
    bool isFull = false;
    juce::StringArray lines;

    // Lives exactly as long as the log; posted hand-offs check it on the message thread.
    std::shared_ptr<OSCLogListBox*> self;

    JUCE_DECLARE_NON_COPYABLE (OSCLogListBox)
};

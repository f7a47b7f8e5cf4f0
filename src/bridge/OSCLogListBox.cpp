/*
 * Keeps the log in a ring of at most maxLines strings and shows it as list rows, serving as its
 * own list model. Adding a line only changes the ring and triggers an asynchronous update, so a
 * burst of lines shares one refresh. Reports of invalid datagrams take a detour: they are posted
 * to the message thread with just a weak reference and a size, and reach the ring there.
 */
#include "bridge/OSCLogListBox.h"

#include "bridge/OSCLogFormat.h"
#include "ui/ColourSchemes.h"

#include <atomic>

namespace
{
    /** Lines on their way to the message thread; past this many, further reports are
        dropped, so a flood of invalid datagrams cannot make memory grow.
    */
    std::atomic<int> invalidLinesPending { 0 };
    constexpr int maxInvalidLinesPending = 256;

    /** Posts the line to the message thread, where it is added only if the log still
        exists. Holds nothing but a weak reference, so it may outlive the log.
    */
    void postInvalidPacketLine (std::weak_ptr<OSCLogListBox*> log, int size)
    {
        // fetch_add returns the count before this line: the 256th pending line sees 255 and
        // passes, the next sees 256 and takes its own count back.
        if (invalidLinesPending.fetch_add (1) >= maxInvalidLinesPending)
        {
            --invalidLinesPending;
            return;
        }

        const bool posted = juce::MessageManager::callAsync ([log = std::move (log), size]
        {
            // Comes before the log is looked up, so the count also falls when the log is gone.
            --invalidLinesPending;

            if (const auto alive = log.lock())
                (*alive)->addLine (OSCLogFormat::invalidPacket (size));
        });

        // A callback that was not posted will not run, so its count is taken back here.
        if (! posted)
            --invalidLinesPending;
    }
}

OSCLogListBox::OSCLogListBox()
    : juce::ListBox ({}, nullptr),
      self (std::make_shared<OSCLogListBox*> (this))
{
    lines.ensureStorageAllocated (maxLines);
    setModel (this);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
}

OSCLogListBox::~OSCLogListBox()
{
    // Drops the only lasting strong reference, so callbacks still queued find nothing to lock.
    // They run on the message thread, and the log has to be destroyed there too for that check to
    // hold.
    self.reset();
    cancelPendingUpdate();
}

juce::String OSCLogListBox::getIndentationString (int level)
{
    return OSCLogFormat::indentation (level);
}

void OSCLogListBox::addOSCMessage (const juce::OSCMessage& message, int level)
{
    for (const auto& line : OSCLogFormat::message (message, level))
        addLine (line);

    triggerAsyncUpdate();
}

void OSCLogListBox::addOSCMessageArgument (const juce::OSCArgument& argument, int level)
{
    addLine (OSCLogFormat::argument (argument, level));
}

void OSCLogListBox::addOSCBundle (const juce::OSCBundle& bundle, int level)
{
    for (const auto& line : OSCLogFormat::bundle (bundle, level))
        addLine (line);

    triggerAsyncUpdate();
}

void OSCLogListBox::addInvalidOSCPacket (const char*, int dataSize)
{
    postInvalidPacketLine (self, dataSize);
}

std::function<void (const char*, int)> OSCLogListBox::createInvalidPacketReporter()
{
    // Captures the weak reference and not this, so the reporter may be called after the log is
    // destroyed.
    return [log = std::weak_ptr<OSCLogListBox*> (self)] (const char*, int dataSize)
    {
        postInvalidPacketLine (log, dataSize);
    };
}

void OSCLogListBox::clear()
{
    // The ring's indices and its full flag describe these lines, so all are reset together;
    // clearQuick keeps the storage for reuse.
    lines.clearQuick();
    nextIndex = 0;
    firstIndex = 0;
    isFull = false;
    triggerAsyncUpdate();
}

void OSCLogListBox::addLine (const juce::String& text)
{
    if (lines.size() < maxLines)
        lines.add (text);
    else
        lines.set (nextIndex, text);

    nextIndex = (nextIndex + 1) % maxLines;

    // Moves only when an old line was overwritten. isFull is set after this test, so the line that
    // fills the ring leaves firstIndex at 0. With maxLines 3, the fourth line lands in slot 0 and
    // firstIndex becomes 1.
    if (isFull)
        firstIndex = (firstIndex + 1) % maxLines;

    if (lines.size() == maxLines)
        isFull = true;

    triggerAsyncUpdate();
}

juce::String OSCLogListBox::getLine (int row) const
{
    if (! juce::isPositiveAndBelow (row, lines.size()))
        return {};

    // Row 0 is the oldest line. In a full ring of 3 with firstIndex 1, row 2 maps to (2 + 1) % 3 =
    // 0, the newest.
    return lines[(row + firstIndex) % maxLines];
}

int OSCLogListBox::getNumRows()
{
    return lines.size();
}

void OSCLogListBox::paint (juce::Graphics& g)
{
    fillRoundedListBackground (g, getLocalBounds());
}

void OSCLogListBox::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    // A list box may ask for rows past the last one, which stay blank.
    if (! juce::isPositiveAndBelow (rowNumber, lines.size()))
        return;

    g.setColour (getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));
    g.drawText (getLine (rowNumber),
                juce::Rectangle<float> (4.0f, 0.0f, (float) juce::jmax (0, width - 8), (float) juce::jmax (0, height)),
                juce::Justification::centredLeft, true);
}

void OSCLogListBox::handleAsyncUpdate()
{
    // The list must learn the new row count before it can scroll to the last row. Once the ring is
    // full that count stays the same while the texts move up, hence the explicit repaint.
    updateContent();
    scrollToEnsureRowIsOnscreen (lines.size() - 1);
    repaint();
}

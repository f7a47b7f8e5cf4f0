#include "ui/OSCLogListBox.h"

#include "ui/OSCLogFormat.h"
#include "ui/ColourSchemes.h"

#include <algorithm>


OSCLogListBox::OSCLogListBox()
    : juce::ListBox ({}, nullptr)
{
    lines.ensureStorageAllocated (maxLines);
    setModel (this);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
    setOpaque (true);
}

OSCLogListBox::~OSCLogListBox()
{
    cancelPendingUpdate();
}

void OSCLogListBox::addOSCMessage (const juce::OSCMessage& message, int level)
{
    Waiting item;
    item.level = level;
    item.numLines = OSCLogFormat::countLines (message);

    // A blob is copied with the message; its lines are written now instead, so what
    // waits never holds more than the log's own lines would.
    if (std::any_of (message.begin(), message.end(), [] (const auto& argument) { return argument.isBlob(); }))
        item.lines = OSCLogFormat::lastLines (message, level, maxLines);
    else
        item.message = message;

    addWaiting (std::move (item));
}

void OSCLogListBox::addOSCBundle (const juce::OSCBundle& bundle, int level)
{
    Waiting item;
    item.lines = OSCLogFormat::lastLines (bundle, level, maxLines);
    item.numLines = item.lines.size();
    addWaiting (std::move (item));
}

void OSCLogListBox::addWaiting (Waiting&& item)
{
    numWaitingLines += item.numLines;
    waiting.push_back (std::move (item));

    while (waiting.size() > 1 && numWaitingLines - waiting.front().numLines >= maxLines)
    {
        numWaitingLines -= waiting.front().numLines;
        waiting.pop_front();
    }

    triggerAsyncUpdate();
}

void OSCLogListBox::formatWaiting()
{
    // The first lines of what waits would be pushed out by the rest: never formatted.
    auto skip = juce::jmax (0, numWaitingLines - maxLines);

    for (auto& item : waiting)
    {
        if (skip >= item.numLines)
        {
            skip -= item.numLines;
            continue;
        }

        const auto wanted = item.numLines - skip;
        skip = 0;

        if (item.message.has_value())
        {
            for (const auto& line : OSCLogFormat::lastLines (*item.message, item.level, wanted))
                appendToRing (line);
        }
        else
        {
            for (int i = item.lines.size() - wanted; i < item.lines.size(); ++i)
                appendToRing (item.lines[i]);
        }
    }

    waiting.clear();
    numWaitingLines = 0;
}

void OSCLogListBox::invalidDatagramArrived (int numBytes)
{
    addLine (OSCLogFormat::invalidPacket (numBytes));
}

void OSCLogListBox::entriesSkipped (int count)
{
    addLine (OSCLogFormat::notShown (count));
}

void OSCLogListBox::clear()
{
    waiting.clear();
    numWaitingLines = 0;
    lines.clearQuick();
    nextIndex = 0;
    firstIndex = 0;
    isFull = false;
    triggerAsyncUpdate();
}

void OSCLogListBox::addLine (const juce::String& text)
{
    Waiting item;
    item.lines.add (text);
    item.numLines = 1;
    addWaiting (std::move (item));
}

void OSCLogListBox::appendToRing (const juce::String& text)
{
    if (lines.size() < maxLines)
        lines.add (text);
    else
        lines.set (nextIndex, text);

    nextIndex = (nextIndex + 1) % maxLines;

    if (isFull)
        firstIndex = (firstIndex + 1) % maxLines;

    if (lines.size() == maxLines)
        isFull = true;
}

juce::String OSCLogListBox::getLine (int row)
{
    formatWaiting();

    if (! juce::isPositiveAndBelow (row, lines.size()))
        return {};

    return lines[(row + firstIndex) % maxLines];
}

int OSCLogListBox::getNumRows()
{
    formatWaiting();
    return lines.size();
}

void OSCLogListBox::paint (juce::Graphics& g)
{
    // Opaque, so that a new batch repaints the log alone and not the window behind it:
    // the corners outside the rounded background take the window's colour themselves.
    g.fillAll (getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground));
    fillRoundedListBackground (g, getLocalBounds());
}

void OSCLogListBox::colourChanged()
{
    juce::ListBox::colourChanged();
    // The list takes its opacity from its background colour, which is transparent here:
    // the rounded background is painted instead. Its rows are drawn over it.
    setOpaque (true);
    getViewport()->setOpaque (false);
}

void OSCLogListBox::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (rowNumber, lines.size()))
        return;

    // A row that passes under the corner kept free (the Clear button over the log) ends
    // before it, its text cut with an ellipsis there instead of running under the button.
    auto textWidth = width - 8;

    if (! keptCorner.isEmpty())
    {
        const auto top = rowNumber * getRowHeight() - getViewport()->getViewPositionY();
        const auto cornerTop = getViewport()->getMaximumVisibleHeight() - keptCorner.getHeight();

        if (top + height > cornerTop)
            textWidth -= keptCorner.getWidth();
    }

    g.setColour (getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));
    g.drawText (getLine (rowNumber),
                juce::Rectangle<float> (4.0f, 0.0f, (float) juce::jmax (0, textWidth), (float) juce::jmax (0, height)),
                juce::Justification::centredLeft, true);
}

void OSCLogListBox::keepCornerFree (int width, int height)
{
    keptCorner = { width, height };
    repaint();
}

void OSCLogListBox::handleAsyncUpdate()
{
    formatWaiting();
    updateContent();
    scrollToEnsureRowIsOnscreen (lines.size() - 1);
    repaint();
}

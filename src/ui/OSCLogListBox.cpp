#include "ui/OSCLogListBox.h"

#include "bridge/OSCLogFormat.h"
#include "ui/ColourSchemes.h"


OSCLogListBox::OSCLogListBox()
    : juce::ListBox ({}, nullptr),
      invalidPackets (256,
                      [this] (int& size) { addLine (OSCLogFormat::invalidPacket (size)); },
                      [this] (int numSkipped) { addLine (OSCLogFormat::notShown (numSkipped)); })
{
    lines.ensureStorageAllocated (maxLines);
    setModel (this);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
}

OSCLogListBox::~OSCLogListBox()
{
    cancelPendingUpdate();
}

void OSCLogListBox::addOSCMessage (const juce::OSCMessage& message, int level)
{
    // Only the lines that can still be in the log are formatted, and nothing is kept
    // of the message itself.
    for (const auto& line : OSCLogFormat::lastLines (message, level, maxLines))
        appendToRing (line);

    triggerAsyncUpdate();
}

void OSCLogListBox::addOSCBundle (const juce::OSCBundle& bundle, int level)
{
    for (const auto& line : OSCLogFormat::lastLines (bundle, level, maxLines))
        appendToRing (line);

    triggerAsyncUpdate();
}

std::function<void (const char*, int)> OSCLogListBox::createInvalidPacketReporter()
{
    return [push = invalidPackets.createPusher()] (const char*, int dataSize)
    {
        push (std::move (dataSize));
    };
}

void OSCLogListBox::clear()
{
    lines.clearQuick();
    nextIndex = 0;
    firstIndex = 0;
    isFull = false;
    triggerAsyncUpdate();
}

void OSCLogListBox::addLine (const juce::String& text)
{
    appendToRing (text);
    triggerAsyncUpdate();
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
    if (! juce::isPositiveAndBelow (row, lines.size()))
        return {};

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
    if (! juce::isPositiveAndBelow (rowNumber, lines.size()))
        return;

    g.setColour (getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));
    g.drawText (getLine (rowNumber),
                juce::Rectangle<float> (4.0f, 0.0f, (float) juce::jmax (0, width - 8), (float) juce::jmax (0, height)),
                juce::Justification::centredLeft, true);
}

void OSCLogListBox::handleAsyncUpdate()
{
    updateContent();
    scrollToEnsureRowIsOnscreen (lines.size() - 1);
    repaint();
}

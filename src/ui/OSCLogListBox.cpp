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
    pending.push_back ({ juce::OSCBundle::Element (message), {}, level });
    triggerAsyncUpdate();
}

void OSCLogListBox::addOSCBundle (const juce::OSCBundle& bundle, int level)
{
    pending.push_back ({ juce::OSCBundle::Element (bundle), {}, level });
    triggerAsyncUpdate();
}

void OSCLogListBox::addInvalidOSCPacket (const char*, int dataSize)
{
    invalidPackets.push (std::move (dataSize));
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
    pending.clear();
    lines.clearQuick();
    nextIndex = 0;
    firstIndex = 0;
    isFull = false;
    triggerAsyncUpdate();
}

void OSCLogListBox::addLine (const juce::String& text)
{
    pending.push_back ({ std::nullopt, text, 0 });
    triggerAsyncUpdate();
}

void OSCLogListBox::formatPending()
{
    if (pending.empty())
        return;

    // Only the newest maxLines lines stay in the ring: find the oldest entry that still
    // shows, and format nothing older. A flood of large messages then costs no more
    // than one screenful of lines per update.
    auto first = pending.size();
    int numLines = 0;

    while (first > 0 && numLines < maxLines)
    {
        --first;
        const auto& entry = pending[first];
        numLines += entry.content.has_value() ? OSCLogFormat::countLines (*entry.content) : 1;
    }

    for (auto i = first; i < pending.size(); ++i)
    {
        const auto& entry = pending[i];

        if (! entry.content.has_value())
        {
            appendToRing (entry.line);
            continue;
        }

        // The oldest entry kept may show only its last lines.
        const auto room = i == first ? maxLines - (numLines - OSCLogFormat::countLines (*entry.content)) : maxLines;

        for (const auto& line : OSCLogFormat::lastLines (*entry.content, entry.level, room))
            appendToRing (line);
    }

    pending.clear();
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
    formatPending();

    if (! juce::isPositiveAndBelow (row, lines.size()))
        return {};

    return lines[(row + firstIndex) % maxLines];
}

int OSCLogListBox::getNumRows()
{
    formatPending();
    return lines.size();
}

void OSCLogListBox::paint (juce::Graphics& g)
{
    fillRoundedListBackground (g, getLocalBounds());
}

void OSCLogListBox::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    formatPending();

    if (! juce::isPositiveAndBelow (rowNumber, lines.size()))
        return;

    g.setColour (getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));
    g.drawText (getLine (rowNumber),
                juce::Rectangle<float> (4.0f, 0.0f, (float) juce::jmax (0, width - 8), (float) juce::jmax (0, height)),
                juce::Justification::centredLeft, true);
}

void OSCLogListBox::handleAsyncUpdate()
{
    formatPending();
    updateContent();
    scrollToEnsureRowIsOnscreen (lines.size() - 1);
    repaint();
}

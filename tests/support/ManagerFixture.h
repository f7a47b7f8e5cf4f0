#pragma once

#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/MidiDeviceManager.h"
#include "support/MessageThread.h"

#include <atomic>

namespace testsupport
{
    /** A MIDI device manager over in-memory devices, with a listener that counts the
        change messages delivered on the message thread. Build and use it on the
        message thread (runOnMessageThread), as the program does.
    */
    struct ManagerFixture : private juce::ChangeListener
    {
        explicit ManagerFixture (const juce::StringArray& outputs = {})
        {
            devices = devicesOwner.get();

            for (const auto& name : outputs)
                devices->addOutput (name);

            manager = std::make_unique<MidiDeviceManager> (devices->share());
            manager->addChangeListener (this);
        }

        ~ManagerFixture() override
        {
            destroyManager();
        }

        void destroyManager()
        {
            if (manager != nullptr)
                manager->removeChangeListener (this);

            manager.reset();
        }

        /** The change messages delivered since the last call. Call it off the message thread. */
        int takeChangeMessages()
        {
            drainMessageThread();
            return changeMessages.exchange (0);
        }

        /** The saved-state element in its stored single-line form, or "null". */
        juce::String stateText() const
        {
            const auto xml = manager->createStateXml();
            return xml == nullptr ? juce::String ("null")
                                  : xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        }

        juce::StringArray openOrder() const
        {
            juce::StringArray names;

            for (const auto& output : manager->lockOpenOutputs())
                names.add (output->getName());

            return names;
        }

        std::unique_ptr<InMemoryMidiDeviceSystem> devicesOwner = std::make_unique<InMemoryMidiDeviceSystem>();
        InMemoryMidiDeviceSystem* devices = nullptr;
        std::unique_ptr<MidiDeviceManager> manager;

    private:
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changeMessages; }

        std::atomic<int> changeMessages { 0 };
    };
}

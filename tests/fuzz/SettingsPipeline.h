#pragma once

// What the program does with settings-file text, from memory: the check, the framework's
// XML reader, the properties file's load (each VALUE's val attribute or its element),
// the drop of unsafe values, the MIDI state restore and round trip, and the properties
// file's save, which parses every value as XML again. Shared by the settings fuzz
// targets; traps on any broken promise.

#include "settings/SettingsFile.h"
#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/MidiDeviceManager.h"
#include "settings/SettingsFileCheck.h"

#include <juce_data_structures/juce_data_structures.h>

namespace fuzzsupport
{
    inline std::unique_ptr<MidiDeviceManager> makeManager()
    {
        auto devices = std::make_unique<InMemoryMidiDeviceSystem>();

        for (const auto* name : { "A", "B", "Kalvetrix Connect", "Twin", "Twin" })
            devices->addOutput (name);

        devices->setFailsToOpen ("B", true);
        return std::make_unique<MidiDeviceManager> (std::move (devices));
    }

    inline juce::StringArray openOutputs (const MidiDeviceManager& manager)
    {
        juce::StringArray names;

        for (const auto& output : manager.lockOpenOutputs())
            names.add (output->getName());

        return names;
    }

    inline void runSettingsPipeline (const void* data, size_t size)
    {
        if (! SettingsFileCheck::isLoadable (data, size))
            return;

        const auto text = juce::String::fromUTF8 (static_cast<const char*> (data), (int) size);
        const auto document = juce::parseXML (text);

        if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
            return;

        // The properties file's load.
        juce::StringPairArray values;

        for (auto* e : document->getChildWithTagNameIterator ("VALUE"))
        {
            const auto name = e->getStringAttribute ("name");

            if (name.isEmpty())
                continue;

            if (auto* child = e->getFirstChildElement())
                values.set (name, child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
            else
                values.set (name, e->getStringAttribute ("val"));
        }

        for (int i = values.size(); --i >= 0;)
        {
            const auto& value = values.getAllValues()[i];

            if (! SettingsFileCheck::isSafeValue (value.toRawUTF8(), value.getNumBytesAsUTF8()))
                values.remove (i);
        }

        auto first = makeManager();
        const auto savedState = values["midiDeviceSettings"];

        if (SettingsFileCheck::isSafeValue (savedState.toRawUTF8(), savedState.getNumBytesAsUTF8()))
            if (const auto state = juce::parseXML (savedState))
                first->initialiseFromXml (*state);

        if (const auto saved = first->createStateXml())
        {
            const auto reparsed = juce::parseXML (saved->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));

            if (reparsed == nullptr)
                __builtin_trap();

            auto second = makeManager();
            second->initialiseFromXml (*reparsed);

            if (openOutputs (*second) != openOutputs (*first))
                __builtin_trap();

            values.set ("midiDeviceSettings", saved->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        }

        // What the program saves from a file it accepted, it accepts again.
        const auto written = SettingsFile::fileText (values);

        if (written.getSize() <= SettingsFileCheck::maxFileSize
             && ! SettingsFileCheck::isLoadable (written.getData(), written.getSize()))
            __builtin_trap();
    }
}

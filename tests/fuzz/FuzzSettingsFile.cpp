// Settings-file text through juce::PropertiesFile and the MIDI state restore, then a
// round trip of the state: what a second manager restores from the first one's saved
// element must be exactly what the first one has open.

#include "app/Application.h"
#include "bridge/InMemoryMidiDeviceSystem.h"
#include "bridge/MidiDeviceManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace
{
    std::unique_ptr<MidiDeviceManager> makeManager()
    {
        auto devices = std::make_unique<InMemoryMidiDeviceSystem>();

        for (const auto* name : { "A", "B", "Kalvetrix Connect", "Twin", "Twin" })
            devices->addOutput (name);

        devices->addInput ("Keys");
        devices->setFailsToOpen ("B", true);
        return std::make_unique<MidiDeviceManager> (std::move (devices));
    }

    juce::StringArray openOutputs (const MidiDeviceManager& manager)
    {
        juce::StringArray names;

        for (const auto& output : manager.enabledMidiOutputs)
            names.add (output->getName());

        return names;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::File file = juce::File::createTempFile (".settings");

    file.replaceWithData (data, size);

    // As the program does before opening its settings: text its XML reader mishandles is set aside.
    if (Application::setAsideIfUnreadable (file))
        return 0;

    juce::PropertiesFile::Options options;
    options.applicationName = "Tessaline";
    options.filenameSuffix = ".settings";
    options.folderName = "Kalvetrix";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.doNotSave = true;

    juce::PropertiesFile properties (file, options);
    Application::dropUnsafeValues (properties);
    properties.getValue ("portNumber", "9001");
    properties.getBoolValue ("connectionSettingsVisible", false);
    properties.getValue ("windowState", {});

    auto first = makeManager();

    const auto savedState = properties.getValue ("midiDeviceSettings", {});

    if (Application::isSafeXmlText (savedState.toRawUTF8(), savedState.getNumBytesAsUTF8()))
        if (const auto state = juce::parseXML (savedState))
            first->initialiseFromXml (*state);

    const auto saved = first->createStateXml();

    if (saved == nullptr)
        return 0;

    const auto text = saved->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto reparsed = juce::parseXML (text);

    if (reparsed == nullptr)
        __builtin_trap();

    auto second = makeManager();
    second->initialiseFromXml (*reparsed);

    if (openOutputs (*second) != openOutputs (*first))
        __builtin_trap();

    return 0;
}

#pragma once

#include "app/MenuBar.h"
#include "app/Wiring.h"
#include "support/Children.h"
#include "support/FakeTools.h"
#include "support/InMemoryMidiDeviceSystem.h"
#include "support/MessageThread.h"
#include "support/SettingsFolder.h"
#include "ui/MainComponent.h"

namespace testsupport
{
    /** A main component showing an engine over in-memory MIDI outputs "A" and "B", a
        settings file in a temporary folder, and fake system tools (no hotspot, no Wi-Fi
        name), built and torn down as the application does.
    */
    struct MainComponentFixture
    {
        MainComponentFixture()
        {
            devices.addOutput ("A");
            devices.addOutput ("B");
            // The command manager answers on the message thread, so it is made and
            // destroyed there.
            runOnMessageThread ([&] { commands = std::make_unique<juce::ApplicationCommandManager>(); });
        }

        ~MainComponentFixture()
        {
            // The component's menu bar was given a reference to the command manager, so the
            // component has to go first.
            destroy();
            runOnMessageThread ([&] { commands.reset(); });
        }

        juce::File settingsFile() const { return settingsFolder.settingsFile(); }
        static juce::PropertiesFile::Options options()   { return SettingsFolder::options(); }

        /** startEngine: false for a component over an engine that never binds or runs a
            tool (the layout needs neither).
        */
        void create (int width = 400, int height = 650, bool startEngine = true)
        {
            runOnMessageThread ([&]
            {
                auto options = SettingsFolder::options();
                options.folderName = settingsFolder.getFile().getFullPathName();
                const auto prepared = SettingsFile::prepare (options);
                auto settings = std::make_unique<SettingsFile> (prepared.file, prepared.options);
                SettingsFile::dropUnsafeValues (*settings);

                BridgeEngine::Options engineOptions;
                engineOptions.midiDevices = devices.share();
                engineOptions.hotspotBackend = HotspotBackend::networkManager;
                engineOptions.checkFirewall = false;

                wiring = std::make_unique<Wiring<MainComponent>> (std::move (settings), std::move (engineOptions),
                                                                  [&] (BridgeEngine& e, SettingsFile& s)
                {
                    auto made = std::make_unique<MainComponent> (e, s, std::make_unique<MenuBar> (*commands));
                    made->setSize (width, height);
                    return made;
                });

                properties = &wiring->getSettings();
                engine = &wiring->getEngine();
                component = &wiring->getView();

                if (startEngine)
                    wiring->start();
            });
        }

        void destroy()
        {
            runOnMessageThread ([&]
            {
                wiring.reset();
                properties = nullptr;
                engine = nullptr;
                component = nullptr;
            });
        }

        template <typename Result>
        Result read (const std::function<Result (MainComponent&)>& reader)
        {
            // Dereferences the component, so it is valid only between create and destroy.
            return readOnMessageThread<Result> (*component, reader);
        }

        FakeTools fakes;
        SettingsFolder settingsFolder;
        InMemoryMidiDeviceSystem devices;
        std::unique_ptr<juce::ApplicationCommandManager> commands;
        std::unique_ptr<Wiring<MainComponent>> wiring;
        SettingsFile* properties = nullptr;
        BridgeEngine* engine = nullptr;
        MainComponent* component = nullptr;
    };

    // The main component's children, by their component IDs.
    inline juce::Label& statusOf (MainComponent& c)                     { return child<juce::Label> (c, "status"); }
    inline juce::TextEditor& instructionsOf (MainComponent& c)          { return child<juce::TextEditor> (c, "instructions"); }
    inline ToggleButtonSwitch& hotspotSwitchOf (MainComponent& c)       { return child<ToggleButtonSwitch> (c, "hotspotSwitch"); }
    inline MidiDeviceSelector& midiOutputsOf (MainComponent& c)         { return child<MidiDeviceSelector> (c, "midiOutputs"); }
    // The list is a child of the output selector, not of the main component, hence the two
    // lookups.
    inline juce::ListBox& midiOutputListOf (MainComponent& c)           { return child<juce::ListBox> (midiOutputsOf (c), "list"); }
    inline ConnectionSettingsView& connectionSettingsOf (MainComponent& c) { return child<ConnectionSettingsView> (c, "connectionSettings"); }

    /** Where the main component's children are. */
    struct MainComponentBounds
    {
        // boundsOf fills these by position. They all have one type, so a changed order on one side
        // alone would still compile and mix up the rectangles.
        juce::Rectangle<int> panel, selector, log, clear, hotspotConfigure, hotspotHelp, hotspotSwitch, instructions, logLabel;
    };

    inline MainComponentBounds boundsOf (MainComponent& c)
    {
        // Each rectangle is relative to the child's own parent.
        return { connectionSettingsOf (c).getBounds(), midiOutputsOf (c).getBounds(),
                 c.getMessageLog().getBounds(), child<juce::Button> (c, "clear").getBounds(), child<juce::Button> (c, "hotspotConfigure").getBounds(),
                 child (c, "hotspotHelp").getBounds(), hotspotSwitchOf (c).getBounds(),
                 instructionsOf (c).getBounds(), child<juce::Label> (c, "messageLogLabel").getBounds() };
    }
}

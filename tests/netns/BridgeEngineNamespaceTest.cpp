// The bridge without a window, inside the test's network namespace (it answers LAN
// searches by broadcast): binding, falling back, re-binding, what discovery advertises,
// and the MIDI output selection kept in the settings file.

#include "netns/NetnsGuard.h"
#include "support/InMemoryMidiDeviceSystem.h"
#include "app/Wiring.h"
#include "ui/ConnectionInstructions.h"
#include "ui/HeadsetLine.h"
#include "support/FakeTools.h"
#include "support/MessageThread.h"
#include "support/SettingsFolder.h"
#include "support/SessionPeer.h"
#include "support/WaitFor.h"

using testsupport::runOnMessageThread;

namespace
{
    /** An engine over in-memory MIDI outputs "A" and "B", a settings file in a temporary
        folder, and fake system tools (no hotspot, no Wi-Fi name).
    */
    struct EngineFixture
    {
        EngineFixture()
        {
            devices.addOutput ("A");
            devices.addOutput ("B");
        }

        ~EngineFixture()
        {
            destroy();
        }

        juce::File settingsFile() const { return settingsFolder.settingsFile(); }

        /** Starts on the port the settings file names (9001 when it names none). */
        void create (HotspotBackend backend = HotspotBackend::networkManager)
        {
            runOnMessageThread ([&]
            {
                BridgeEngine::Options engineOptions;
                engineOptions.midiDevices = devices.share();
                engineOptions.hotspotBackend = backend;
                engineOptions.checkFirewall = false;
                wiring = std::make_unique<Wiring<Listening>> (std::make_unique<SettingsFile> (settingsFile(), options()),
                                                              std::move (engineOptions),
                                                              [this] (BridgeEngine& e, SettingsFile&) { return std::make_unique<Listening> (e, recorder); });
                engine = &wiring->getEngine();
                wiring->start();
            });
        }

        /** Waits (ten seconds at most) until the engine has nothing to do with the hotspot. */
        bool waitUntilHotspotIdle()
        {
            return testsupport::waitFor ([this]
            {
                return read<bool> ([] (BridgeEngine& e) { return e.getState().hotspotActivity == BridgeEngine::HotspotActivity::idle; });
            }, 10000);
        }

        /** What the engine told its listener, in order (message thread only). */
        struct Recorder : BridgeEngine::Listener
        {
            void connectionChanged() override                            { ++connectionChanges; }
            void hotspotSwitchFailed (HotspotRefusal refusal) override   { refusals.push_back (refusal); }
            void senderAppeared (const juce::IPAddress& sender) override { senders.add (sender.toString()); }
            int connectionChanges = 0;
            std::vector<HotspotRefusal> refusals;
            juce::StringArray senders;
        };

        Recorder recorder;

        /** What shows this engine: only the recorder, which keeps no settings. */
        struct Listening
        {
            Listening (BridgeEngine& e, Recorder& r) : engine (e), recorder (r)   { engine.addListener (&recorder); }
            ~Listening()                                                          { engine.removeListener (&recorder); }
            void writeSettings (SettingsFile&) const {}

            BridgeEngine& engine;
            Recorder& recorder;
        };

        void destroy()
        {
            runOnMessageThread ([&]
            {
                wiring.reset();
                engine = nullptr;
            });
        }

        static juce::PropertiesFile::Options options()   { return testsupport::SettingsFolder::options(); }

        template <typename Result>
        Result read (const std::function<Result (BridgeEngine&)>& reader)
        {
            return testsupport::readOnMessageThread<Result> (*engine, reader);
        }

        int listeningPort()   { return read<int> ([] (BridgeEngine& e) { return e.getState().listeningPort; }); }
        int connectionChanges()   { return read<int> ([this] (BridgeEngine&) { return recorder.connectionChanges; }); }

        testsupport::FakeTools fakes;
        testsupport::SettingsFolder settingsFolder;
        InMemoryMidiDeviceSystem devices;
        std::unique_ptr<Wiring<Listening>> wiring;
        BridgeEngine* engine = nullptr;
    };

    std::vector<testsupport::SessionAnswer> searchFromThePeer (const SessionNonce& nonce)
    {
        const auto peer = testsupport::makeOnTheFarSide<testsupport::SessionPeer> ("10.200.0.255");

        if (peer == nullptr || ! peer->listening)
            return {};

        peer->query (nonce);
        return peer->answersTo (nonce, 3000);
    }

    TEST (BridgeEngineInNamespace, ListensOnThePortAndDiscoveryAdvertisesTheOneBound)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;
        f.create();

        EXPECT_EQ (f.listeningPort(), 9001);
        EXPECT_TRUE (f.read<bool> ([] (BridgeEngine& e) { return e.getState().isReachable(); }));

        const auto first = searchFromThePeer ({ 1, 1, 2, 3, 5, 8, 13, 21 });
        ASSERT_EQ (first.size(), 1u);
        EXPECT_EQ (first[0].address, "10.200.0.1");
        EXPECT_EQ (first[0].port, 9001);

        // A busy port: the engine falls back to one the system picks, and advertises that.
        testsupport::PortHolder holder (9100);
        ASSERT_TRUE (holder.held);
        runOnMessageThread ([&] { f.engine->connectOSCReceiver (9100); });

        const auto fallback = f.listeningPort();
        EXPECT_NE (fallback, 9100);
        EXPECT_GT (fallback, 0);
        // What is saved is the port asked for: a port taken today is not lost for good.
        EXPECT_EQ (f.read<juce::String> ([] (BridgeEngine& e) { return e.getState().getPortText(); }), "9100");

        const auto second = searchFromThePeer ({ 2, 1, 2, 3, 5, 8, 13, 21 });
        ASSERT_EQ (second.size(), 1u);
        EXPECT_EQ (second[0].port, fallback);

        f.destroy();
        {
            juce::PropertiesFile saved (f.settingsFile(), EngineFixture::options());
            EXPECT_EQ (saved.getValue ("portNumber"), "9100");
        }

        // The next start tries it again: still taken, it falls back again; free, it listens there.
        f.create();
        EXPECT_NE (f.listeningPort(), 9100);
        EXPECT_GT (f.listeningPort(), 0);
        f.destroy();
        holder.release();
        f.create();
        EXPECT_EQ (f.listeningPort(), 9100);
    }

    TEST (BridgeEngineInNamespace, PortsOutsideTheRangeAreNotTriedAndStopDiscovery)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;
        f.create();

        for (const auto port : { 0, 70000, -1 })
        {
            runOnMessageThread ([&] { f.engine->connectOSCReceiver (port); });

            EXPECT_EQ (f.listeningPort(), -1) << port;
            EXPECT_FALSE (f.read<bool> ([] (BridgeEngine& e) { return e.getState().isListening() || e.getState().isReachable(); })) << port;
            const auto instructions = f.read<juce::String> ([] (BridgeEngine& e) { return buildConnectionInstructions (e.getState()).front().text; });
            EXPECT_TRUE (instructions.startsWith (juce::String (port) + " is not a port: type a number from 1 to 65535.")) << port;
        }

        // Discovery stopped with the receiver: a search from the headset gets no answer.
        EXPECT_TRUE (searchFromThePeer ({ 3, 1, 2, 3, 5, 8, 13, 21 }).empty());
    }

    TEST (BridgeEngineInNamespace, DiscoveryPortHeldIsTakenByTheWatchOnceFreed)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        testsupport::PortHolder holder (14001);
        ASSERT_TRUE (holder.held);

        EngineFixture f;
        f.create();

        EXPECT_TRUE (f.read<bool> ([] (BridgeEngine& e) { return e.getState().isListening() && ! e.getState().isReachable(); }));
        EXPECT_EQ (f.read<juce::String> ([] (BridgeEngine& e) { return buildConnectionInstructions (e.getState()).front().text; }),
                   "AUTOMATIC CONNECTION DISCOVERY FAILED");

        // Released once no tool is being started: a child being spawned holds a copy of
        // every descriptor until it has closed them, the holder's too.
        ASSERT_TRUE (f.waitUntilHotspotIdle());
        const auto receiverSocket = testsupport::udpSocketInode (9001);
        holder.release();
        runOnMessageThread ([&] { f.engine->checkLocalAddresses(); });

        // Discovery takes its port; the receiver keeps its socket.
        EXPECT_TRUE (f.read<bool> ([] (BridgeEngine& e) { return e.getState().isReachable(); }));
        EXPECT_EQ (searchFromThePeer ({ 4, 1, 2, 3, 5, 8, 13, 21 }).size(), 1u);
        EXPECT_NE (receiverSocket, "0");
        EXPECT_EQ (testsupport::udpSocketInode (9001), receiverSocket);
    }

    TEST (BridgeEngineInNamespace, NewAddressRebindsWithinAboutFiveSecondsAndAnUnchangedOneNever)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;
        f.create();

        // A socket bound again is a new one; each binding tells the listeners once.
        const auto socketBefore = testsupport::udpSocketInode (9001);
        const auto changesBefore = f.connectionChanges();
        runOnMessageThread ([&] { f.engine->checkLocalAddresses(); });
        EXPECT_NE (socketBefore, "0");
        EXPECT_EQ (testsupport::udpSocketInode (9001), socketBefore);
        EXPECT_EQ (f.connectionChanges(), changesBefore);

        ASSERT_TRUE (testsupport::runIp ({ "addr", "add", "10.203.0.1/24", "brd", "+", "dev", "w0" }));

        testsupport::waitFor ([&] { return f.connectionChanges() != changesBefore; }, 8000);

        const auto addresses = f.read<juce::String> ([] (BridgeEngine& e) { return e.getState().localAddressesText; });
        const auto socketAfter = testsupport::udpSocketInode (9001);
        const auto changesAfter = f.connectionChanges();
        testsupport::runIp ({ "addr", "del", "10.203.0.1/24", "dev", "w0" });

        EXPECT_EQ (changesAfter, changesBefore + 1);
        EXPECT_NE (socketAfter, socketBefore);
        EXPECT_EQ (f.listeningPort(), 9001);
        EXPECT_TRUE (addresses.contains ("10.203.0.1"));
        EXPECT_TRUE (addresses.contains ("10.200.0.1"));
    }

    TEST (BridgeEngineInNamespace, TheMidiOutputSelectionIsSavedAndRestored)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;

        f.create();
        EXPECT_TRUE (f.devices.getOpenOutputNames().isEmpty());
        runOnMessageThread ([&] { f.engine->getMidiOutputChoice().setEnabled ("B", true); });
        f.destroy();
        ASSERT_TRUE (f.devices.getOpenOutputNames().isEmpty());   // closed with the engine

        f.create();
        EXPECT_EQ (f.devices.getOpenOutputNames(), juce::StringArray { "B" });
    }

    TEST (BridgeEngineInNamespace, HugeSavedMidiStateRestoresCleanly)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;

        juce::XmlElement state ("DEVICESETUP");
        for (int i = 0; i < 20000; ++i)
            state.createNewChildElement ("MIDIOUTPUT")->setAttribute ("name", "Absent device " + juce::String (i));
        state.createNewChildElement ("MIDIOUTPUT")->setAttribute ("name", "B");

        {
            juce::PropertiesFile seed (f.settingsFile(), EngineFixture::options());
            seed.setValue ("midiDeviceSettings", &state);
        }

        f.create();
        EXPECT_EQ (f.devices.getOpenOutputNames(), juce::StringArray { "B" });
        f.destroy();

        // As many absent outputs as a state may keep, and the present one, in stored order.
        juce::PropertiesFile saved (f.settingsFile(), EngineFixture::options());
        const auto kept = juce::parseXML (saved.getValue ("midiDeviceSettings"));
        ASSERT_NE (kept, nullptr);
        ASSERT_EQ (kept->getNumChildElements(), MidiDeviceManager::maxRememberedOutputs);
        EXPECT_EQ (kept->getChildElement (0)->getStringAttribute ("name"), "Absent device 0");
        EXPECT_EQ (kept->getChildElement (MidiDeviceManager::maxRememberedOutputs - 1)->getStringAttribute ("name"), "B");
    }

    // The program's own port is switched on at a first start only; from then on what the
    // user chose is kept, unticked included, and it comes back when its sequencer does.
    TEST (BridgeEngineInNamespace, OwnPortIsOnAtAFirstStartThenRememberedLikeAnyOutput)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;
        f.devices.addOwnOutput ("Own");

        f.create();
        EXPECT_EQ (f.devices.getOpenOutputNames(), juce::StringArray { "Own" });
        EXPECT_EQ (f.read<juce::StringArray> ([] (BridgeEngine& e) { return e.getMidiOutputChoice().getListedOutputs(); }),
                   (juce::StringArray { "Own", "A", "B" }));

        // Its sequencer goes and comes back while the program runs.
        f.devices.removeOutput ("Own");
        ASSERT_TRUE (testsupport::waitFor ([&] { return f.devices.getOpenOutputNames().isEmpty(); }, 5000));
        f.devices.addOwnOutput ("Own");
        ASSERT_TRUE (testsupport::waitFor ([&] { return f.devices.getOpenOutputNames() == juce::StringArray { "Own" }; }, 5000));

        runOnMessageThread ([&] { f.engine->getMidiOutputChoice().setEnabled ("Own", false); });
        f.destroy();

        f.create();
        EXPECT_TRUE (f.devices.getOpenOutputNames().isEmpty()) << "an output the user switched off came back";
        f.destroy();

        // A settings file without a MIDI selection is a first start again.
        {
            juce::PropertiesFile saved (f.settingsFile(), EngineFixture::options());
            saved.removeValue ("midiDeviceSettings");
        }
        f.create();
        EXPECT_EQ (f.devices.getOpenOutputNames(), juce::StringArray { "Own" });
    }

    TEST (BridgeEngineInNamespace, AFirstStartWithoutTheOwnPortLeavesTheNextStartAFirstOne)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;

        // No sequencer yet: nothing to switch on, and nothing chosen is stored.
        f.create();
        EXPECT_TRUE (f.devices.getOpenOutputNames().isEmpty());
        f.destroy();
        EXPECT_FALSE (juce::PropertiesFile (f.settingsFile(), EngineFixture::options()).containsKey ("midiDeviceSettings"));

        // The sequencer is there at the next start: its own port is switched on.
        f.devices.addOwnOutput ("Own");
        f.create();
        EXPECT_EQ (f.devices.getOpenOutputNames(), juce::StringArray { "Own" });
        f.destroy();

        // An empty value, as earlier versions stored in the first case, is no choice.
        {
            juce::PropertiesFile saved (f.settingsFile(), EngineFixture::options());
            saved.setValue ("midiDeviceSettings", juce::String());
        }
        f.create();
        EXPECT_EQ (f.devices.getOpenOutputNames(), juce::StringArray { "Own" });
    }

    // What the switch shows after a click is what Windows reports after the change, and a
    // change Windows refused is reported with Windows' reason.
    struct SwitchCase
    {
        const char* name;
        const char* toggleOutput;   // what the start script prints (printf format)
        const char* statusAfter;    // what the status script prints afterwards
        bool endsOn;
        std::vector<HotspotRefusal> refusals;
    };

    void PrintTo (const SwitchCase& c, std::ostream* os) { *os << c.name; }

    class BridgeEngineHotspot : public ::testing::TestWithParam<SwitchCase> {};

    TEST_P (BridgeEngineHotspot, ShowsWhatWindowsReportsAfterTheChange)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;
        f.fakes.set ("FAKE_STATUS_OUT", "Off");
        f.create (HotspotBackend::windowsPowerShell);
        ASSERT_TRUE (f.waitUntilHotspotIdle());

        f.fakes.set ("FAKE_TOGGLE_OUT", GetParam().toggleOutput);
        f.fakes.set ("FAKE_STATUS_OUT", GetParam().statusAfter);
        runOnMessageThread ([&] { f.engine->setHotspot (true); });
        EXPECT_EQ (f.read<int> ([] (BridgeEngine& e) { return (int) e.getState().hotspotActivity; }),
                   (int) BridgeEngine::HotspotActivity::switching);

        ASSERT_TRUE (f.waitUntilHotspotIdle());
        EXPECT_EQ (f.read<bool> ([] (BridgeEngine& e) { return e.getState().hotspotOn; }), GetParam().endsOn);
        runOnMessageThread ([&] { EXPECT_EQ (f.recorder.refusals, GetParam().refusals); });
    }

    const char* const succeeded = "\r\n  Status AdditionalErrorMessage\r\n  ------ ----------------------\r\n Success\r\n";
    const char* const wifiOff = "\r\n  Status AdditionalErrorMessage\r\n  ------ ----------------------\r\n WiFiDeviceOff\r\n";

    INSTANTIATE_TEST_SUITE_P (Cases, BridgeEngineHotspot, ::testing::Values (
        SwitchCase { "StartedAndOn",             succeeded, "On",  true,  {} },
        SwitchCase { "StartedButStillOff",       succeeded, "Off", false, {} },
        SwitchCase { "RefusedWithWifiOff",       wifiOff,   "Off", false, { HotspotRefusal::wifiDeviceOff } },
        SwitchCase { "NoAnswerFromTheScript",    "",        "Off", false, { HotspotRefusal::failed } }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (BridgeEngineInNamespace, WithoutAConnectionProfileTheSwitchSaysSo)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;
        f.fakes.set ("FAKE_NO_CONNECTION_PROFILE", "1");
        f.fakes.set ("FAKE_TOGGLE_OUT", succeeded);   // never reached: the check comes first
        f.create (HotspotBackend::windowsPowerShell);
        ASSERT_TRUE (f.waitUntilHotspotIdle());

        runOnMessageThread ([&] { f.engine->setHotspot (true); });
        ASSERT_TRUE (f.waitUntilHotspotIdle());
        runOnMessageThread ([&] { EXPECT_EQ (f.recorder.refusals, std::vector<HotspotRefusal> { HotspotRefusal::noConnectionProfile }); });
    }

    // The engine never waits for a tool: with every tool slow, it listens at once, the
    // network is being read, and the name fills in when the answer comes.
    TEST (BridgeEngineInNamespace, SlowToolsAnswerLaterWhileItListensAtOnce)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;
        f.fakes.set ("FAKE_DELAY_SECONDS", "1");
        f.fakes.set ("FAKE_NMCLI_ACTIVE", "Home:802-11-wireless\\n");
        f.fakes.setNmcliDetails ("Home", "infrastructure", "HomeNet");
        f.create();

        // The network's name reaches the user in the instructions' first step.
        const auto firstStep = [&f]
        {
            return f.read<juce::String> ([] (BridgeEngine& e)
            {
                juce::String text;

                for (const auto& run : buildConnectionInstructions (e.getState()))
                    text << run.text;

                return text.upToFirstOccurrenceOf ("2.", false, false);
            });
        };

        EXPECT_TRUE (f.read<bool> ([] (BridgeEngine& e)
        {
            return e.getState().isReachable() && e.getState().hotspotActivity == BridgeEngine::HotspotActivity::reading;
        }));
        EXPECT_FALSE (firstStep().contains ("HomeNet"));

        ASSERT_TRUE (f.waitUntilHotspotIdle());
        EXPECT_TRUE (firstStep().contains ("HomeNet")) << firstStep();
        const auto runs = f.fakes.nmcliCalls().size();
        EXPECT_EQ (runs, 2);   // the listing and its one Wi-Fi connection: one lookup for the start

        // An unchanged network is not looked up again by the address watch.
        runOnMessageThread ([&] { f.engine->checkLocalAddresses(); });
        juce::Thread::sleep (200);
        EXPECT_EQ (f.fakes.nmcliCalls().size(), runs);
    }
}

namespace
{
    /** A UDP socket on the far side of the veth, at 10.200.0.2, as the headset's. */
    std::unique_ptr<juce::DatagramSocket> socketOnTheFarSide()
    {
        return testsupport::makeOnTheFarSide<juce::DatagramSocket> (false);
    }

    const char noteOn[] = "/zqv/midi/note/on\0\0\0,iif\0\0\0\0\0\0\0\1\0\0\0\x3c\x3f\x80\0\0";

    // Who searched and who sends, from what arrived: a sender whose datagrams are all
    // malformed is nobody, each sender is told once, and OSC from another computer of the
    // network takes the firewall's notes back until the network changes.
    TEST (BridgeEngineInNamespace, KnowsWhoSearchedAndWhoSendsFromWhatArrived)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;
        f.create();
        ASSERT_EQ (f.listeningPort(), 9001);

        ASSERT_EQ (searchFromThePeer ({ 3, 1, 2, 3, 5, 8, 13, 21 }).size(), 1u);
        ASSERT_TRUE (testsupport::waitFor ([&] { return f.read<bool> ([] (BridgeEngine& e) { return e.getState().lastSearchMs != 0; }); }));
        EXPECT_EQ (f.read<juce::String> ([] (BridgeEngine& e) { return e.getState().lastSearcher.toString(); }), "10.200.0.2");

        const auto peer = socketOnTheFarSide();
        ASSERT_NE (peer, nullptr);
        const auto messages = [&f] { return f.read<int> ([] (BridgeEngine& e) { return (int) e.getState().numMessages; }); };

        // Malformed only: nothing counts. Then an OSC message from the loopback comes
        // after it, so the malformed one has been looked at.
        EXPECT_EQ (peer->write ("10.200.0.1", 9001, "not osc at all", 14), 14);
        juce::DatagramSocket local (false);
        EXPECT_EQ (local.write ("127.0.0.1", 9001, noteOn, (int) sizeof (noteOn) - 1), (int) sizeof (noteOn) - 1);
        ASSERT_TRUE (testsupport::waitFor ([&] { return messages() == 1; }));
        EXPECT_EQ (f.read<juce::StringArray> ([&f] (BridgeEngine&) { return f.recorder.senders; }), juce::StringArray ("127.0.0.1"));
        EXPECT_FALSE (f.read<bool> ([] (BridgeEngine& e) { return e.getState().messagesFromTheNetwork; }));

        // The headset's notes: told once, and last.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (peer->write ("10.200.0.1", 9001, noteOn, (int) sizeof (noteOn) - 1), (int) sizeof (noteOn) - 1);

        ASSERT_TRUE (testsupport::waitFor ([&] { return messages() == 4; }));
        EXPECT_EQ (f.read<juce::StringArray> ([&f] (BridgeEngine&) { return f.recorder.senders; }),
                   (juce::StringArray { "127.0.0.1", "10.200.0.2" }));
        EXPECT_EQ (f.read<juce::String> ([] (BridgeEngine& e) { return e.getState().lastSender.toString(); }), "10.200.0.2");
        EXPECT_EQ (f.read<int> ([] (BridgeEngine& e) { return (int) e.getState().senders.size(); }), 2);
        EXPECT_NE (f.read<juce::uint32> ([] (BridgeEngine& e) { return e.getState().lastMidiMs; }), 0u);
        EXPECT_TRUE (f.read<bool> ([] (BridgeEngine& e) { return e.getState().messagesFromTheNetwork; }));

        // A firewall's finding is no note once messages came through.
        f.read<bool> ([] (BridgeEngine& e)
        {
            auto state = e.getState();
            state.firewall.publicNetwork = true;
            EXPECT_EQ (buildConnectionInstructions (state).back().text.contains ("as Public"), false);
            state.messagesFromTheNetwork = false;
            EXPECT_EQ (buildConnectionInstructions (state).back().text.contains ("as Public"), true);
            return true;
        });
    }
}

namespace
{
    // Ten thousand senders at once (each from an address of its own on the loopback, as
    // forged ones would come): the table of senders stops at its bound, the line counts
    // them, and the receiver keeps up.
    TEST (BridgeEngineInNamespace, TenThousandSendersFillTheTableToItsBoundAndNoFurther)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        EngineFixture f;
        f.create();
        ASSERT_EQ (f.listeningPort(), 9001);

        for (int i = 0; i < 10000; ++i)
        {
            const auto from = "127.1." + juce::String (i / 250) + "." + juce::String (i % 250 + 1);
            juce::DatagramSocket socket (false);
            ASSERT_TRUE (socket.bindToPort (0, from)) << from;
            ASSERT_EQ (socket.write ("127.0.0.1", 9001, noteOn, (int) sizeof (noteOn) - 1), (int) sizeof (noteOn) - 1);

            // Paced a little, so that most reach the message thread rather than the skipped count.
            if (i % 200 == 199)
                juce::Thread::sleep (40);
        }

        ASSERT_TRUE (testsupport::waitFor ([&]
        {
            return f.read<int> ([] (BridgeEngine& e) { return (int) e.getState().senders.size(); }) == BridgeState::maxSenders;
        }, 10000));

        testsupport::drainMessageThread();
        EXPECT_EQ (f.read<int> ([] (BridgeEngine& e) { return (int) e.getState().senders.size(); }), BridgeState::maxSenders);
        EXPECT_EQ (f.read<int> ([&f] (BridgeEngine&) { return f.recorder.senders.size(); }), BridgeState::maxSenders);
        EXPECT_GT (f.read<int> ([] (BridgeEngine& e) { return (int) e.getState().numMessages; }), BridgeState::maxSenders);
        EXPECT_FALSE (f.read<bool> ([] (BridgeEngine& e) { return e.getState().messagesFromTheNetwork; }));
        EXPECT_EQ (f.read<juce::String> ([] (BridgeEngine& e) { return HeadsetLine::describe (e.getState(), juce::Time::getMillisecondCounter()); }),
                   "Receiving from " + juce::String (BridgeState::maxSenders) + " headsets");
    }
}

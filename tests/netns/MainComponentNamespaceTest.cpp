// The main component as the program builds it, inside the test's network namespace
// (it answers LAN searches by broadcast) and on a private X display.

#include "netns/NetnsGuard.h"
#include "support/Children.h"
#include "support/MainComponentFixture.h"
#include "support/Pixels.h"
#include "support/WaitFor.h"
#include "ui/TrayIcon.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::runOnMessageThread;

namespace
{
    using MainFixture = testsupport::MainComponentFixture;

    /** What the window shows about the connection, read in one go on the message thread. */
    struct Connection
    {
        juce::String status, portText, instructions;
        // The engine gives -1 when it listens on no port, as PortsOutsideTheRangeAreNotTried
        // expects; the 0 is just the value before the read.
        int listeningPort = 0;
        // These two ask for more than listening: with the discovery port held by another program
        // the status still reads "Listening On" while highlighted is false.
        bool reachable = false, highlighted = false;
    };

    Connection connectionOf (MainFixture& f)
    {
        Connection connection;

        runOnMessageThread ([&]
        {
            auto& c = *f.component;
            connection = { testsupport::statusOf (c).getText(), testsupport::connectionSettingsOf (c).getPortText(), testsupport::instructionsOf (c).getText(),
                           f.engine->getState().listeningPort, f.engine->getState().isReachable(),
                           dynamic_cast<HeroColourTextEditorLAF*> (&testsupport::instructionsOf (c).getLookAndFeel()) != nullptr };
        });

        return connection;
    }

    TEST (MainComponentInNamespace, ListensOnTheSavedPortAndAdvertisesIt)
    {
        // Stands before the fixture, so that the guard has its say before a port is bound or a
        // search is answered.
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;
        f.create();

        const auto c = connectionOf (f);
        EXPECT_EQ (c.status, "Listening On");
        // 9001 is also the port that AStoredPortThatIsNoPortCountsAsNoneStored gets when the
        // stored value is unusable.
        EXPECT_EQ (c.portText, "9001");
        EXPECT_EQ (c.listeningPort, 9001);
        EXPECT_TRUE (c.reachable);
        EXPECT_TRUE (c.highlighted);
        EXPECT_TRUE (c.instructions.startsWith ("1. Open Wi-Fi settings on your VR headset and connect to the network this computer is connected to."));
    }

    // The tray icon beside the window, both showing the one engine: its tooltip follows
    // the port listened on, its hotspot item is greyed and ticked as the window's switch
    // is, and switching from the icon shows in the window.
    TEST (MainComponentInNamespace, TheTrayIconFollowsTheBridgeAndActsAsTheWindow)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;
        f.create();

        int shown = 0, quits = 0;
        std::unique_ptr<TrayIcon> icon;
        runOnMessageThread ([&] { icon = std::make_unique<TrayIcon> (*f.engine, TrayIcon::Actions { [&] { ++shown; }, [&] { ++quits; } }); });

        struct Item { juce::String text; bool enabled, ticked; };
        const auto menuItems = [&]
        {
            std::vector<Item> items;
            runOnMessageThread ([&]
            {
                const auto menu = icon->createMenu();

                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                    if (! it.getItem().isSeparator)
                        items.push_back ({ it.getItem().text, it.getItem().isEnabled, it.getItem().isTicked });
            });
            return items;
        };
        const auto tooltip = [&] { juce::String t; runOnMessageThread ([&] { t = icon->getTooltipText(); }); return t; };

        EXPECT_EQ (tooltip(), "Tessaline: listening on UDP port 9001");

        // The switch is greyed until the hotspot has been read; the menu's item with it.
        ASSERT_TRUE (testsupport::waitFor ([&] { return f.read<bool> ([] (MainComponent& c) { return testsupport::hotspotSwitchOf (c).isEnabled(); }); }, 10000));
        auto items = menuItems();
        ASSERT_EQ (items.size(), 5u);
        EXPECT_EQ (items[0].text, "Show Tessaline");
        EXPECT_EQ (items[1].text, "Wi-Fi Direct Hotspot");
        EXPECT_TRUE (items[1].enabled);
        EXPECT_FALSE (items[1].ticked);
        EXPECT_EQ (items[2].text, "Release Held Notes");
        EXPECT_EQ (items[3].text, "Send Test Note");
        EXPECT_EQ (items[4].text, "Quit");

        // The hotspot item starts the hotspot, once: a second choice while it is being
        // switched is refused, as the window's greyed switch refuses a click. Then the
        // item and the window's switch both show it on, as NetworkManager now reports.
        f.fakes.set ("FAKE_NMCLI_ACTIVE", "Hotspot:802-11-wireless\\n");
        f.fakes.setNmcliDetails ("Hotspot", "ap", "Tessaline Hotspot");
        runOnMessageThread ([&]
        {
            icon->performMenuItem (TrayIcon::hotspotItem);
            EXPECT_FALSE (testsupport::hotspotSwitchOf (*f.component).isEnabled());
            EXPECT_FALSE (menuItems()[1].enabled);
            icon->performMenuItem (TrayIcon::hotspotItem);
        });
        EXPECT_TRUE (testsupport::waitFor ([&] { return f.fakes.nmcliCalls().contains ("device wifi hotspot band bg"); }));
        EXPECT_TRUE (testsupport::waitFor ([&] { return menuItems()[1].ticked && menuItems()[1].enabled; }));
        EXPECT_TRUE (f.read<bool> ([] (MainComponent& c) { return testsupport::hotspotSwitchOf (c).getToggleState() && testsupport::hotspotSwitchOf (c).isEnabled(); }));
        const auto switches = [&f]
        {
            int n = 0;

            for (const auto& call : f.fakes.nmcliCalls())
                n += call.contains ("hotspot") || call.contains ("down") ? 1 : 0;

            return n;
        };
        EXPECT_EQ (switches(), 1) << f.fakes.nmcliCalls().joinIntoString (" | ");

        runOnMessageThread ([&] { icon->performMenuItem (TrayIcon::showItem); icon->performMenuItem (TrayIcon::quitItem); });
        EXPECT_EQ (shown, 1);
        EXPECT_EQ (quits, 1);

        // No port: the tooltip says so.
        runOnMessageThread ([&] { testsupport::connectionSettingsOf (*f.component).onPortChanged (0); });
        EXPECT_EQ (tooltip(), "Tessaline: not listening");

        runOnMessageThread ([&] { icon.reset(); });
    }

    // What a screen reader is given, and the order Tab visits the controls in: every
    // control the user can act on has a title and its role (and its state where it has
    // one), and Tab goes from the top of the window to the bottom.
    TEST (MainComponentInNamespace, ScreenReadersGetTitlesRolesAndStatesAndTabGoesTopToBottom)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;
        f.create();
        runOnMessageThread ([&]
        {
            // A screen reader sees only what is on the screen.
            f.component->addToDesktop (0);
            f.component->setVisible (true);
        });
        ASSERT_TRUE (testsupport::waitFor ([&] { return f.read<bool> ([] (MainComponent& c) { return testsupport::hotspotSwitchOf (c).isEnabled(); }); }, 10000));
        runOnMessageThread ([&] { f.engine->getMidiOutputChoice().setEnabled ("B", true); });

        struct Node { juce::AccessibilityRole role; juce::String title; bool checkable, checked; };
        std::vector<Node> nodes;
        std::vector<std::pair<juce::String, int>> tabOrder;   // title, top

        runOnMessageThread ([&]
        {
            std::function<void (juce::AccessibilityHandler&)> walk = [&] (juce::AccessibilityHandler& h)
            {
                const auto state = h.getCurrentState();
                nodes.push_back ({ h.getRole(), h.getTitle(), state.isCheckable(), state.isChecked() });

                for (auto* child : h.getChildren())
                    walk (*child);
            };

            ASSERT_NE (f.component->getAccessibilityHandler(), nullptr);
            walk (*f.component->getAccessibilityHandler());

            auto traverser = f.component->createKeyboardFocusTraverser();
            auto* c = traverser->getDefaultComponent (f.component);

            for (int i = 0; c != nullptr && i < 40; ++i)
            {
                const auto* h = c->getAccessibilityHandler();
                tabOrder.emplace_back (h != nullptr ? h->getTitle() : "(none)", c->getScreenY() - f.component->getScreenY());
                c = traverser->getNextComponent (c);
            }

            f.component->removeFromDesktop();
        });

        const auto find = [&] (juce::AccessibilityRole role, const juce::String& title) -> const Node*
        {
            for (const auto& n : nodes)
                if (n.role == role && n.title == title)
                    return &n;

            return nullptr;
        };

        using Role = juce::AccessibilityRole;
        const std::pair<Role, const char*> expected[] {
            { Role::toggleButton, "Wi-Fi Direct Hotspot" },
            { Role::button,       "Configure Wi-Fi Direct Hotspot" },
            { Role::button,       "Help: Wi-Fi Direct Hotspot" },
            { Role::staticText,   "Connection Instructions" },
            { Role::list,         "Message Log" },
            { Role::button,       "Help: Message Log" },
            { Role::button,       "Clear" },
            { Role::list,         "MIDI Output" },
            { Role::button,       "Help: MIDI Output" },
            { Role::button,       "Help: Manual VR Connection Settings" },
        };

        for (const auto& [role, title] : expected)
            EXPECT_NE (find (role, title), nullptr) << title;

        const auto* hotspot = find (Role::toggleButton, "Wi-Fi Direct Hotspot");
        ASSERT_NE (hotspot, nullptr);
        EXPECT_TRUE (hotspot->checkable);
        EXPECT_FALSE (hotspot->checked) << "no hotspot runs";

        // The MIDI outputs as check boxes with their names, ticked as switched on.
        const auto* a = find (Role::toggleButton, "A");
        const auto* b = find (Role::toggleButton, "B");
        ASSERT_NE (a, nullptr);
        ASSERT_NE (b, nullptr);
        EXPECT_TRUE (a->checkable && b->checkable);
        EXPECT_FALSE (a->checked);
        EXPECT_TRUE (b->checked);

        for (const auto& n : nodes)
            if (n.role == Role::button || n.role == Role::toggleButton || n.role == Role::list || n.role == Role::editableText)
                EXPECT_TRUE (n.title.isNotEmpty()) << "a control of role " << (int) n.role << " has no title";

        // Tab: every stop has a title, each below (or level with) the one before, and
        // the hotspot's row, the log and the MIDI outputs are among them.
        ASSERT_FALSE (tabOrder.empty());
        juce::StringArray titles;

        for (size_t i = 0; i < tabOrder.size(); ++i)
        {
            titles.add (tabOrder[i].first);
            EXPECT_TRUE (tabOrder[i].first.isNotEmpty() && tabOrder[i].first != "(none)") << "stop " << i;

            if (i > 0)
                EXPECT_GE (tabOrder[i].second + 4, tabOrder[i - 1].second) << tabOrder[i].first << " after " << tabOrder[i - 1].first;
        }

        for (const auto* title : { "Wi-Fi Direct Hotspot", "Configure Wi-Fi Direct Hotspot", "Help: Wi-Fi Direct Hotspot",
                                   "Message Log", "Clear", "MIDI Output", "Help: Manual VR Connection Settings" })
            EXPECT_TRUE (titles.contains (title)) << title << " is not a Tab stop: " << titles.joinIntoString (" | ");
    }

    // From the keyboard: Space and Return press the focused switch (the hotspot starts,
    // as with a click) and tick the selected MIDI output.
    TEST (MainComponentInNamespace, SpaceAndReturnActOnTheFocusedControl)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        for (const auto keyCode : { juce::KeyPress::spaceKey, juce::KeyPress::returnKey })
        {
            MainFixture f;
            f.create();
            runOnMessageThread ([&] { f.component->addToDesktop (0); f.component->setVisible (true); });
            ASSERT_TRUE (testsupport::waitFor ([&] { return f.read<bool> ([] (MainComponent& c) { return testsupport::hotspotSwitchOf (c).isEnabled(); }); }, 10000));

            const auto press = [&] (juce::Component& target)
            {
                runOnMessageThread ([&]
                {
                    target.grabKeyboardFocus();
                    ASSERT_TRUE (target.hasKeyboardFocus (false));
                    f.component->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
                });
            };

            press (testsupport::hotspotSwitchOf (*f.component));
            EXPECT_TRUE (testsupport::waitFor ([&] { return f.fakes.nmcliCalls().contains ("device wifi hotspot band bg"); })) << keyCode;

            auto& list = testsupport::midiOutputListOf (*f.component);
            runOnMessageThread ([&] { list.selectRow (0); });
            press (list);
            EXPECT_TRUE (f.read<bool> ([&f] (MainComponent&) { return f.engine->getMidiOutputChoice().isEnabled ("A"); })) << keyCode;

            runOnMessageThread ([&] { f.component->removeFromDesktop(); });
        }
    }

    TEST (MainComponentInNamespace, PortsOutsideTheRangeAreNotTried)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;
        f.create();

        for (const auto port : { 0, 70000, -1 })
        {
            runOnMessageThread ([&] { testsupport::connectionSettingsOf (*f.component).onPortChanged (port); });

            const auto c = connectionOf (f);
            EXPECT_EQ (c.status, "Listening Failed") << port;
            EXPECT_EQ (c.listeningPort, -1) << port;
            EXPECT_FALSE (c.reachable) << port;
            EXPECT_FALSE (c.highlighted) << port;
            EXPECT_TRUE (c.instructions.startsWith (juce::String (port) + " is not a port: type a number from 1 to 65535.")) << port;
        }
    }

    /** Lets go of the held port and runs the address watch's look once, as its timer
        would. Let go once no tool is being started: a child being spawned holds a copy of
        every descriptor until it has closed them, the holder's too.
    */
    void letGoOfThePortForTheWatch (MainFixture& f, testsupport::PortHolder& holder)
    {
        // The switch is enabled once the hotspot has been read, which marks the end of the tools
        // run at the start. The result is not checked: after ten seconds the port is released
        // regardless, and the caller's own checks decide.
        testsupport::waitFor ([&] { return f.read<bool> ([] (MainComponent& c) { return testsupport::hotspotSwitchOf (c).isEnabled(); }); }, 10000);
        holder.release();
        // The port must be free before this runs. The look happens within the call, so callers can
        // check its outcome straight afterwards without waiting.
        runOnMessageThread ([&] { f.engine->checkLocalAddresses(); });
    }

    TEST (MainComponentInNamespace, DiscoveryPortHeldShowsTheFailureUntilTheWatchTakesTheFreedPort)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        // Taken before the fixture is created, so that the program already finds the port in use
        // when it starts.
        testsupport::PortHolder holder (14001);
        ASSERT_TRUE (holder.held);

        MainFixture f;
        f.create();

        const auto held = connectionOf (f);
        // The inode identifies the receiver's socket, and "0" stands for none found. Closing and
        // binding again would make a new socket with another inode, so an equal number after the
        // watch shows that the receiver on 9001 was left alone.
        const auto receiverSocket = testsupport::udpSocketInode (9001);
        EXPECT_NE (receiverSocket, "0");
        EXPECT_EQ (held.status, "Listening On");
        EXPECT_FALSE (held.highlighted);
        EXPECT_TRUE (held.instructions.startsWith ("AUTOMATIC CONNECTION DISCOVERY FAILED"));

        // Once the other program lets go of the port, the address watch takes it.
        letGoOfThePortForTheWatch (f, holder);

        const auto freed = connectionOf (f);
        EXPECT_TRUE (freed.reachable);
        EXPECT_TRUE (freed.highlighted);
        EXPECT_TRUE (freed.instructions.startsWith ("1. Open Wi-Fi settings"));
        EXPECT_EQ (testsupport::udpSocketInode (9001), receiverSocket) << "the receiver was bound again";
    }

    /** The text editors and tooltip windows anywhere in the component. */
    int countDisplayOnlyParts (juce::Component& parent)
    {
        // Goes down through all levels but does not count the component it is given. An editor's
        // own children are searched too, so a part nested in another part would add to the sum.
        int count = 0;

        for (auto* child : parent.getChildren())
            count += (dynamic_cast<juce::TextEditor*> (child) != nullptr || dynamic_cast<juce::TooltipWindow*> (child) != nullptr ? 1 : 0)
                     + countDisplayOnlyParts (*child);

        return count;
    }

    // Off the screen the window keeps nothing that wakes the program for a display (every
    // text editor keeps the framework's mouse timer running, the tooltip window its own);
    // the bridge goes on, and back on the screen the window shows what changed meanwhile.
    TEST (MainComponentInNamespace, OffTheScreenTheDisplayPartsGoAndComeBackWithWhatChangedMeanwhile)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        testsupport::PortHolder holder (14001);
        ASSERT_TRUE (holder.held);

        MainFixture f;
        f.create();
        const auto shownBounds = f.read<testsupport::MainComponentBounds> (testsupport::boundsOf);
        const auto addressesShown = f.read<juce::String> ([] (MainComponent& c) { return testsupport::child<juce::TextEditor> (c, "addresses").getText(); });
        EXPECT_EQ (f.read<int> (countDisplayOnlyParts), 3);   // instructions, addresses, tooltips
        EXPECT_TRUE (connectionOf (f).instructions.startsWith ("AUTOMATIC CONNECTION DISCOVERY FAILED"));

        runOnMessageThread ([&] { f.component->setOnScreen (false); });
        EXPECT_EQ (f.read<int> (countDisplayOnlyParts), 0);

        letGoOfThePortForTheWatch (f, holder);
        runOnMessageThread ([&] { testsupport::connectionSettingsOf (*f.component).setShowSettings (true); });
        EXPECT_TRUE (f.read<bool> ([&f] (MainComponent&) { return f.engine->getState().isReachable(); }));

        runOnMessageThread ([&] { f.component->setOnScreen (true); });
        EXPECT_EQ (f.read<int> (countDisplayOnlyParts), 3);

        const auto back = connectionOf (f);
        EXPECT_TRUE (back.instructions.startsWith ("1. Open Wi-Fi settings")) << back.instructions;
        EXPECT_TRUE (back.highlighted);
        const auto addressesBack = f.read<juce::String> ([] (MainComponent& c) { return testsupport::child<juce::TextEditor> (c, "addresses").getText(); });
        EXPECT_EQ (addressesBack, addressesShown);
        EXPECT_TRUE (addressesBack.contains ("10.200.0.1")) << addressesBack;
        EXPECT_TRUE (f.read<bool> ([] (MainComponent& c) { return testsupport::child<juce::TextEditor> (c, "addresses").isVisible()
                                                                   && ! testsupport::child<juce::TextEditor> (c, "addresses").getBounds().isEmpty(); }));

        const auto backBounds = f.read<testsupport::MainComponentBounds> (testsupport::boundsOf);
        EXPECT_EQ (backBounds.instructions.getPosition(), shownBounds.instructions.getPosition());
        EXPECT_FALSE (backBounds.instructions.isEmpty());
    }

    TEST (MainComponentInNamespace, SettingsComeBackAtTheNextStart)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;

        f.create();
        f.destroy();
        {
            juce::PropertiesFile saved (f.settingsFile(), MainFixture::options());
            EXPECT_EQ (saved.getValue ("portNumber"), "9001");
            // No output was offered (the fixture's system has no own port): no choice is
            // stored, so the next start is still a first one for the MIDI outputs.
            EXPECT_FALSE (saved.containsKey ("midiDeviceSettings"));
            EXPECT_EQ (saved.getValue ("connectionSettingsVisible"), "0");
        }

        f.create();
        runOnMessageThread ([&]
        {
            auto& view = testsupport::connectionSettingsOf (*f.component);
            view.setPortText ("9100");
            view.onPortChanged (9100);
            view.setShowSettings (true);
            f.engine->getMidiOutputChoice().setEnabled ("B", true);
        });
        f.destroy();

        f.create();
        EXPECT_EQ (connectionOf (f).listeningPort, 9100);
        EXPECT_TRUE (f.read<bool> ([] (MainComponent& c) { return testsupport::connectionSettingsOf (c).areSettingsShown(); }));
        EXPECT_EQ (f.devices.getOpenOutputNames(), juce::StringArray { "B" });
    }

    TEST (MainComponentInNamespace, MalformedSettingsGiveDefaultsAndAreRewritten)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        // Four cases: a file that isn't XML, an empty one, one whose two values are both unusable,
        // and one with a nested state. The literals with no comma between them join into one file.
        // The escapes are undone when the outer file is read, so the last state arrives as
        // <A><?x?>t</A>.
        for (const char* text : { "this is not xml", "", "<PROPERTIES><VALUE name=\"portNumber\" val=\"abc\"/>"
                                  "<VALUE name=\"midiDeviceSettings\" val=\"&lt;broken\"/></PROPERTIES>",
                                  // a saved state the framework's XML reader would never return from
                                  "<PROPERTIES><VALUE name=\"midiDeviceSettings\" val=\"&lt;A&gt;&lt;?x?&gt;t&lt;/A&gt;\"/></PROPERTIES>" })
        {
            MainFixture f;
            // Written before create(), since the settings are read at the start.
            f.settingsFile().replaceWithText (text);
            f.create();

            EXPECT_TRUE (f.devices.getOpenOutputNames().isEmpty()) << text;
            // Read before destroy(), after which there is no engine to ask.
            const auto port = connectionOf (f).listeningPort;
            f.destroy();

            juce::PropertiesFile saved (f.settingsFile(), MainFixture::options());
            EXPECT_TRUE (saved.containsKey ("portNumber")) << text;
            // An engine without a port reports -1, but what is saved is 0.
            // AStoredPortThatIsNoPortCountsAsNoneStored shows that a stored 0 leads back to 9001
            // at the next start.
            EXPECT_EQ (saved.getValue ("portNumber"), port == -1 ? juce::String ("0") : juce::String (port)) << text;
        }
    }

    TEST (MainComponentInNamespace, AStoredPortThatIsNoPortCountsAsNoneStored)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        // Digits alone are accepted, and the number must lie within 1 to 65535: 65535 is kept,
        // 65536 is not. The eleven-digit value doesn't fit in 32 bits and must not wrap round to
        // some port. A leading space is refused, but a leading zero is not, so "09003" gives 9003.
        const std::pair<const char*, int> cases[] {
            { "0", 9001 }, { "abc", 9001 }, { "-5", 9001 }, { "65536", 9001 }, { " 9002", 9001 }, { "", 9001 },
            { "99999999999", 9001 }, { "9002", 9002 }, { "09003", 9003 }, { "65535", 65535 } };

        for (const auto& [stored, expected] : cases)
        {
            MainFixture f;
            f.settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"portNumber\" val=\"" + juce::String (stored) + "\"/></PROPERTIES>");
            f.create();
            EXPECT_EQ (connectionOf (f).listeningPort, expected) << "stored '" << stored << "'";
            f.destroy();

            juce::PropertiesFile saved (f.settingsFile(), MainFixture::options());
            // The port in use is written back in plain form: the file that held "09003" then holds
            // "9003", and one that held "abc" holds "9001".
            EXPECT_EQ (saved.getValue ("portNumber"), juce::String (expected)) << "stored '" << stored << "'";
        }
    }

    TEST (MainComponentInNamespace, UnwritableSettingsFolderDoesNotCrash)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;
        const auto blocker = f.settingsFolder.getFile().getChildFile ("not-a-folder");
        blocker.replaceWithText ("a file where the folder should be");

        runOnMessageThread ([&]
        {
            BridgeEngine::Options engineOptions;
            engineOptions.midiDevices = f.devices.share();
            engineOptions.checkFirewall = false;
            Wiring<MainComponent> wiring (std::make_unique<SettingsFile> (blocker.getChildFile ("Tessaline.settings"), MainFixture::options()),
                                          std::move (engineOptions),
                                          [&f] (BridgeEngine& e, SettingsFile& s)
                                          {
                                              return std::make_unique<MainComponent> (e, s, std::make_unique<MenuBar> (*f.commands));
                                          });
            wiring.start();

            wiring.stop();
            wiring.saveAll();
            EXPECT_TRUE (wiring.getSettings().needsToBeSaved());
        });
    }
}

namespace
{
    TEST (MainComponentInNamespace, OversizedAndEmptyDatagramsAreHandled)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;
        f.create();

        juce::DatagramSocket sender (false);
        juce::HeapBlock<char> big (65000, true);
        std::memset (big.get(), 'x', 65000);
        EXPECT_EQ (sender.write ("127.0.0.1", 9001, big.get(), 65000), 65000);
        EXPECT_EQ (sender.write ("127.0.0.1", 9001, big.get(), 0), 0);

        juce::OSCMessage note ("/zqv/midi/note/on");
        note.addInt32 (1);
        note.addInt32 (60);
        note.addFloat32 (1.0f);
        juce::OSCSender osc;
        ASSERT_TRUE (osc.connect ("127.0.0.1", 9001));

        runOnMessageThread ([&] { f.engine->getMidiOutputChoice().setEnabled ("A", true); });
        ASSERT_TRUE (osc.send (note));

        juce::StringArray lines;
        testsupport::waitFor ([&]
        {
            lines = f.read<juce::StringArray> ([] (MainComponent& c)
            {
                juce::StringArray rows;
                for (int r = 0; r < c.getMessageLog().getNumRows(); ++r)
                    rows.add (c.getMessageLog().getLine (r));
                return rows;
            });
            return lines.size() >= 6;
        }, 2000);

        // A sender whose only datagram was not OSC is nobody; the first message says who.
        ASSERT_EQ (lines.size(), 6);
        EXPECT_EQ (lines[0], "- (65000bytes with invalid format)");
        EXPECT_EQ (lines[1], "Receiving from 127.0.0.1");
        EXPECT_EQ (lines[2], "- osc message, address = '/zqv/midi/note/on', 3 argument(s)");
        ASSERT_EQ (f.devices.getSentBlocks().size(), 1u);
    }

    TEST (MainComponentInNamespace, ShutdownDuringAFloodIsPromptAndSaves)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;
        f.create();

        std::atomic<bool> stop { false };
        std::thread flood ([&]
        {
            juce::DatagramSocket sender (false);
            // An OSC message written out by hand. The address has 12 characters and four zeros of
            // padding (16), ",iii" has four more (8), and three big-endian integers follow (12),
            // 36 bytes in all. The integers are 1, 7 and 100, the last written in octal as \144.
            // The array itself is 37 long because of the literal's closing zero, so the length is
            // given as a number.
            const char datagram[] = "/zqv/midi/cc\0\0\0\0,iii\0\0\0\0\0\0\0\1\0\0\0\7\0\0\0\144";

            while (! stop)
                sender.write ("127.0.0.1", 9001, datagram, 36);
        });

        juce::Thread::sleep (1000);

        const auto start = std::chrono::steady_clock::now();
        // The flood goes on throughout the teardown and is stopped after the time has been taken.
        // It is joined before the checks, since a std::thread destroyed while joinable ends the
        // process.
        f.destroy();
        const auto elapsed = std::chrono::steady_clock::now() - start;

        stop = true;
        flood.join();

        EXPECT_LT (elapsed, std::chrono::seconds (3));
        juce::PropertiesFile saved (f.settingsFile(), MainFixture::options());
        EXPECT_EQ (saved.getValue ("portNumber"), "9001");
        EXPECT_TRUE (saved.containsKey ("connectionSettingsVisible"));
    }

    TEST (MainComponentInNamespace, ADarkModeSwitchWhileRunningRecoloursTheFrameworkDrawnTexts)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;
        // Set before create(), so that the component starts light whatever the desktop's own
        // setting is.
        testsupport::ScopedDarkMode light (false);
        f.create();

        // Looks the colours up anew at each call, as findColour resolves them at that moment, so
        // the same lambda serves before and after the switch.
        const auto textColours = [&]
        {
            juce::Array<juce::Colour> colours;
            runOnMessageThread ([&]
            {
                auto& c = *f.component;
                for (auto* label : { &testsupport::child<juce::Label> (c, "messageLogLabel"), &testsupport::child<juce::Label> (testsupport::midiOutputsOf (c), "heading"),
                                     &testsupport::connectionSettingsOf (c).getTitleLabel(),
                                     &testsupport::connectionSettingsOf (c).getAddressesLabel() })
                    colours.add (label->findColour (juce::Label::textColourId));
                colours.add (testsupport::midiOutputListOf (c).findColour (juce::ListBox::textColourId));
            });
            return colours;
        };

        for (const auto& colour : textColours())
            EXPECT_EQ (colour, lightColourScheme.getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));

        testsupport::ScopedDarkMode dark (true);
        runOnMessageThread ([&] { f.component->followDarkMode(); });

        for (const auto& colour : textColours())
            EXPECT_EQ (colour, darkColourScheme.getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));

        // The fixture is declared before the two forced modes and would outlive them, so the
        // component is taken down here while dark mode is still in force.
        f.destroy();
    }

    // The window never waits for a tool: with every nmcli run taking a second, the
    // component is built listening, its switch greyed while the hotspot is read, and the
    // network name and the switch fill in once the answer comes. A dark/light switch
    // recolours without running anything.
    TEST (MainComponentInNamespace, SlowToolsFillInLaterAndADarkModeSwitchRunsNone)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;
        // The fakes are set before create(), because the first nmcli run begins there.
        f.fakes.set ("FAKE_DELAY_SECONDS", "1");
        f.fakes.set ("FAKE_NMCLI_ACTIVE", "Home:802-11-wireless\\n");
        f.fakes.setNmcliDetails ("Home", "infrastructure", "HomeNet");
        f.create();

        struct Shown { juce::String status, instructions, tooltip; bool switchEnabled = false; };
        const auto shown = [&]
        {
            return f.read<Shown> ([] (MainComponent& c)
            {
                return Shown { testsupport::statusOf (c).getText(), testsupport::instructionsOf (c).getText(),
                               testsupport::hotspotSwitchOf (c).getTooltip(), testsupport::hotspotSwitchOf (c).isEnabled() };
            });
        };

        // Read straight after create(), well within the second the first tool takes, so this is
        // the window without an answer.
        const auto atOnce = shown();
        EXPECT_EQ (atOnce.status, "Listening On");
        EXPECT_TRUE (atOnce.instructions.startsWith ("1. Open Wi-Fi settings on your VR headset and connect to the network this computer is connected to."));
        EXPECT_FALSE (atOnce.switchEnabled);
        EXPECT_TRUE (atOnce.tooltip.isNotEmpty());

        auto later = atOnce;
        // Keeps the last reading, so the checks below judge the same one that ended the wait.
        testsupport::waitFor ([&] { later = shown(); return later.switchEnabled; }, 10000);

        ASSERT_TRUE (later.switchEnabled);
        EXPECT_TRUE (later.tooltip.isEmpty());
        EXPECT_TRUE (later.instructions.startsWith ("1. Open Wi-Fi settings on your VR headset and connect to HomeNet\n"));

        const auto runs = f.fakes.nmcliCalls().size();
        {
            testsupport::ScopedDarkMode dark (true);
            runOnMessageThread ([&] { f.component->followDarkMode(); });
        }
        // Gives a tool started by mistake time to show up. The fake records a call before its
        // delay, as the test with an endless delay relies on, so 300 ms will do although a run
        // takes a second.
        juce::Thread::sleep (300);
        EXPECT_EQ (f.fakes.nmcliCalls().size(), runs);
        EXPECT_EQ (shown().instructions, later.instructions);
    }

    // A close during a tool that never ends: the component goes at once and saves.
    TEST (MainComponentInNamespace, DestroyedWhileAToolNeverEndsItGoesAtOnceAndSaves)
    {
        TESSALINE_REQUIRE_TEST_NETNS();
        MainFixture f;
        f.fakes.set ("FAKE_DELAY_SECONDS", "infinity");
        f.create();

        // Makes sure a tool is really running. Destroyed earlier, the component might have had
        // nothing to wait for, and the time limit would prove nothing.
        ASSERT_TRUE (testsupport::waitFor ([&] { return ! f.fakes.nmcliCalls().isEmpty(); }));

        const auto start = std::chrono::steady_clock::now();
        f.destroy();
        EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (2));

        juce::PropertiesFile saved (f.settingsFile(), MainFixture::options());
        EXPECT_EQ (saved.getValue ("portNumber"), "9001");
    }
}

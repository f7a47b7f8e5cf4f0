/*
 * Checks how the device state is stored and restored: a stored element goes into the manager, and
 * the tests compare the outputs it opened and the element it gives back. A table covers the
 * ordinary variations, such as absent devices, repeated names and unknown content. Separate tests
 * cover oversized input, over-long names and the difference between no state and an empty one. The
 * last test takes the state through a real settings file, closing and reopening it as a restart
 * would. The fixtures live and die on the message thread, and only copied strings and lists leave
 * it for the checks.
 */
#include "settings/SettingsFile.h"
#include "support/ManagerFixture.h"

#include <gtest/gtest.h>

using testsupport::ManagerFixture;
using testsupport::runOnMessageThread;

namespace
{
    // One restore: the devices in the system, the stored element, and then what should be open and
    // what should be written back. The last two differ when a stored output has no device.
    struct RestoreCase
    {
        const char* name;
        juce::StringArray outputsPresent;
        const char* stored;
        juce::StringArray expectedOpen;   // in opening order
        const char* expectedState;
    };

    void PrintTo (const RestoreCase& c, std::ostream* os) { *os << c.name; }

    class MidiDeviceStateRestore : public ::testing::TestWithParam<RestoreCase> {};

    TEST_P (MidiDeviceStateRestore, OpensWhatIsPresentAndRebuildsTheElement)
    {
        const auto& c = GetParam();
        // Copied out of the lambda, because the fixture is destroyed at its end.
        juce::StringArray open;
        juce::String state;

        runOnMessageThread ([&]
        {
            ManagerFixture f (c.outputsPresent);
            const auto xml = juce::parseXML (c.stored);
            // A failed assertion leaves only the lambda; the checks after it still run, on an
            // empty list and an empty string.
            ASSERT_NE (xml, nullptr);

            f.manager->initialiseFromXml (*xml);
            open = f.openOrder();
            state = f.stateText();
        });

        EXPECT_EQ (open, c.expectedOpen);
        EXPECT_EQ (state, juce::String (c.expectedState));
    }

    const char* const storedAB = "<DEVICESETUP><MIDIOUTPUT name=\"A\"/><MIDIOUTPUT name=\"B\"/></DEVICESETUP>";

    // BothPresent lists the devices as B, A but opens A, B: the stored order decides. Tag names
    // match in any letter case and are written back in capitals, while device names must match
    // exactly, so a stored "LOOP" stays absent beside a device called "Loop".
    INSTANTIATE_TEST_SUITE_P (Cases, MidiDeviceStateRestore, ::testing::Values (
        RestoreCase { "BothPresent", { "B", "A" }, storedAB, { "A", "B" }, storedAB },
        // Absent outputs stay switched on, in their order, and open when they appear.
        RestoreCase { "OnlyBPresent", { "B" }, storedAB, { "B" }, storedAB },
        RestoreCase { "NeitherPresent", { "C" }, storedAB, {}, storedAB },
        RestoreCase { "OtherLetterCase", { "Loop" }, "<DEVICESETUP><MIDIOUTPUT name=\"LOOP\"/></DEVICESETUP>",
                      {}, "<DEVICESETUP><MIDIOUTPUT name=\"LOOP\"/></DEVICESETUP>" },
        RestoreCase { "LowerCaseTags", { "A" }, "<devicesetup><midioutput name=\"A\"/></devicesetup>",
                      { "A" }, "<DEVICESETUP><MIDIOUTPUT name=\"A\"/></DEVICESETUP>" },
        RestoreCase { "DuplicateName", { "A" }, "<DEVICESETUP><MIDIOUTPUT name=\"A\"/><MIDIOUTPUT name=\"A\"/></DEVICESETUP>",
                      { "A" }, "<DEVICESETUP><MIDIOUTPUT name=\"A\"/></DEVICESETUP>" },
        RestoreCase { "ExtraAttributesIgnored", { "A" }, "<DEVICESETUP><MIDIOUTPUT type=\"x\" name=\"A\"/></DEVICESETUP>",
                      { "A" }, "<DEVICESETUP><MIDIOUTPUT name=\"A\"/></DEVICESETUP>" },
        RestoreCase { "EscapedName", { "A & \"B\" <1>" }, "<DEVICESETUP><MIDIOUTPUT name=\"A &amp; &quot;B&quot; &lt;1&gt;\"/></DEVICESETUP>",
                      { "A & \"B\" <1>" }, "<DEVICESETUP><MIDIOUTPUT name=\"A &amp; &quot;B&quot; &lt;1&gt;\"/></DEVICESETUP>" },
        RestoreCase { "OtherRootTag", { "A" }, "<SOMETHING><MIDIOUTPUT name=\"A\"/></SOMETHING>",
                      { "A" }, "<DEVICESETUP><MIDIOUTPUT name=\"A\"/></DEVICESETUP>" },
        // Nothing acted, so the stored element is kept as it was, extra content included.
        RestoreCase { "NothingActs", { "A" }, "<DEVICESETUP extra=\"1\"><MIDIOUTPUT/><OTHER/></DEVICESETUP>",
                      {}, "<DEVICESETUP extra=\"1\"><MIDIOUTPUT/><OTHER/></DEVICESETUP>" },
        // Input names are never opened, only written back as stored, before the outputs:
        // in their order, in their letter case, each once.
        RestoreCase { "InputNamesKeptAsStored", { "A" },
                      "<DEVICESETUP><MIDIINPUT name=\"Pads\"/><MIDIINPUT name=\"keys\"/><MIDIINPUT name=\"Pads\"/>"
                      "<MIDIOUTPUT name=\"A\"/></DEVICESETUP>",
                      { "A" }, "<DEVICESETUP><MIDIINPUT name=\"Pads\"/><MIDIINPUT name=\"keys\"/><MIDIOUTPUT name=\"A\"/></DEVICESETUP>" },
        RestoreCase { "InputsOnlyKeptWhole", { "A" },
                      "<DEVICESETUP><MIDIINPUT name=\"Pads\"/></DEVICESETUP>",
                      {}, "<DEVICESETUP><MIDIINPUT name=\"Pads\"/></DEVICESETUP>" }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (MidiDeviceState, TextInAStoredElementIsNotKept)
    {
        juce::String state;
        runOnMessageThread ([&]
        {
            ManagerFixture f ({ "A" });
            // No child names a device, so the element is kept rather than rebuilt, yet "note" and
            // "more" are gone while the OTHER child stays.
            f.manager->initialiseFromXml (*juce::parseXML ("<DEVICESETUP>note<OTHER>more</OTHER></DEVICESETUP>"));
            state = f.stateText();   // the single-line form the settings file stores
        });
        EXPECT_EQ (state, "<DEVICESETUP><OTHER/></DEVICESETUP>");
    }

    TEST (MidiDeviceState, AHugeStoredStateIsCutToWhatAComputerCouldHave)
    {
        // 40,000 input names (a few repeated), elements of another kind, an output name
        // no device has: restored in one pass, and saved again small.
        std::string stored ("<DEVICESETUP>");

        // Where i % 300 is 7, as for 7, 307 and so on up to 39907, the name becomes "in 0"
        // instead. That makes 134 repeats and leaves 39,866 different names.
        for (int i = 0; i < 40000; ++i)
            stored += "<MIDIINPUT name=\"in " + std::to_string (i % 300 == 7 ? 0 : i) + "\"/>";

        for (int i = 0; i < 5000; ++i)
            stored += "<OTHER/>";

        // The long name is to be dropped, but B after it must still open, so one unusable entry
        // does not end the restore.
        stored += "<MIDIOUTPUT name=\"" + std::string (100000, 'x') + "\"/><MIDIOUTPUT name=\"B\"/></DEVICESETUP>";

        juce::String state;
        juce::StringArray open;
        runOnMessageThread ([&]
        {
            ManagerFixture f ({ "A", "B" });
            f.manager->initialiseFromXml (*juce::parseXML (juce::String (stored)));
            state = f.stateText();
            open = f.devices->getOpenOutputNames();
        });

        // Measured in bytes of UTF-8, the form in which the state is saved, not in characters.
        EXPECT_LT (state.getNumBytesAsUTF8(), (size_t) MidiDeviceManager::maxKeptStateBytes);
        EXPECT_EQ (open, juce::StringArray { "B" });

        const auto element = juce::parseXML (state);
        ASSERT_NE (element, nullptr);
        juce::StringArray inputs;
        for (const auto* child : element->getChildWithTagNameIterator ("MIDIINPUT"))
            inputs.add (child->getStringAttribute ("name"));

        // Exactly the limit, since there are far more different names than that. Stops here on
        // failure because the checks below rely on the list.
        ASSERT_EQ (inputs.size(), MidiDeviceManager::maxRememberedInputs);
        // An early name is among those kept.
        EXPECT_TRUE (inputs.contains ("in 3"));
        EXPECT_TRUE (inputs.contains ("in 0"));
        // Removing duplicates with regard to letter case must not shorten the list, so the repeats
        // of "in 0" took up no extra places.
        EXPECT_EQ (inputs.size(), [&] { auto unique = inputs; unique.removeDuplicates (false); return unique.size(); }());
        // Opening B caused a rebuild, and a rebuilt element carries no foreign children, unlike
        // one that is kept whole because nothing in it acted.
        EXPECT_EQ (element->getChildByName ("OTHER"), nullptr);
        // Any run of eight x can only come from the long output name.
        EXPECT_FALSE (state.contains ("xxxxxxxx"));
    }

    TEST (MidiDeviceState, IsNullUntilRestoredOrSwitched)
    {
        juce::String state;
        // The fixture is a temporary that is made, asked and destroyed within this one statement,
        // all on the message thread.
        runOnMessageThread ([&] { state = ManagerFixture ({ "A" }).stateText(); });
        EXPECT_EQ (state, "null");
    }

    TEST (MidiDeviceState, SwitchingOnAndOffLeavesAnEmptyElement)
    {
        juce::String state;
        runOnMessageThread ([&]
        {
            ManagerFixture f ({ "A" });
            f.manager->setMidiOutputEnabled ("A", true);
            f.manager->setMidiOutputEnabled ("A", false);
            state = f.stateText();
        });
        // Once something has been switched there is a state, though an empty one. It differs from
        // the "null" of a manager that was never touched.
        EXPECT_EQ (state, "<DEVICESETUP/>");
    }

    // A system's output whose name is longer than a stored name may be works while the
    // program runs, but is not written: read back, it would be dropped anyway, and full
    // of characters written as references it would make the file one that is refused.
    TEST (MidiDeviceState, ANameLongerThanAStoredOneIsNotWritten)
    {
        // One character over the limit. Each & is written as &amp;, so in a file the name would
        // take five times its length.
        const auto longName = juce::String::repeatedString ("&", MidiDeviceManager::maxDeviceNameLength + 1);
        juce::String state;
        bool open = false;
        runOnMessageThread ([&]
        {
            ManagerFixture f ({ "A", longName });
            f.manager->setMidiOutputEnabled ("A", true);
            f.manager->setMidiOutputEnabled (longName, true);
            // Asks whether the output is really open, which is more than being switched on: an
            // absent output can be enabled without being open.
            open = f.manager->isMidiOutputOpen (longName);
            state = f.stateText();
        });
        EXPECT_TRUE (open);
        EXPECT_EQ (state, "<DEVICESETUP><MIDIOUTPUT name=\"A\"/></DEVICESETUP>");
    }

    TEST (MidiDeviceState, RestoringFromItsOwnElementIsSafe)
    {
        juce::StringArray open;
        runOnMessageThread ([&]
        {
            ManagerFixture f ({ "A", "B" });
            f.manager->initialiseFromXml (*juce::parseXML (storedAB));
            f.manager->setMidiOutputEnabled ("A", false);

            ManagerFixture g ({ "A", "B" });
            g.manager->initialiseFromXml (*juce::parseXML (storedAB));
            // The element names outputs that g already has open. Applying it again must neither
            // open them twice nor change their order.
            const auto own = g.manager->createStateXml();
            g.manager->initialiseFromXml (*own);
            open = g.openOrder();
        });
        EXPECT_EQ (open, (juce::StringArray { "A", "B" }));
    }

    /** The settings file in a temporary folder, with the program's own options. */
    struct SettingsFolder
    {
        // Lends only its unique path, at which the constructor makes a directory. Declared before
        // file, whose initialiser uses it.
        juce::TemporaryFile folder;
        juce::File file;

        SettingsFolder() : file (folder.getFile().getChildFile ("Tessaline.settings"))
        {
            folder.getFile().createDirectory();
        }

        // A directory with a file in it has to be removed with its contents, before the
        // TemporaryFile member is destroyed in turn.
        ~SettingsFolder() { folder.getFile().deleteRecursively(); }

        // Each call gives a new object that reads the file from disk, so a value seen through it
        // has really been saved.
        std::unique_ptr<juce::PropertiesFile> open() const
        {
            return std::make_unique<juce::PropertiesFile> (file, SettingsFile::createOptions ("Tessaline"));
        }
    };

    TEST (MidiDeviceState, SurvivesARestartThroughTheSettingsFile)
    {
        SettingsFolder settings;
        juce::String storedText, storedEmpty, childOnDisk;
        juce::StringArray reopened;

        runOnMessageThread ([&]
        {
            {
                // The inner scope plays the first run of the program. At its end the
                // PropertiesFile is destroyed, which writes the pending change to disk before the
                // file is read again.
                ManagerFixture first ({ "A", "B", "C" });
                first.manager->setMidiOutputEnabled ("C", true);
                first.manager->setMidiOutputEnabled ("A", true);

                auto props = settings.open();
                props->setValue ("midiDeviceSettings", first.manager->createStateXml().get());
            }

            storedText = settings.open()->getValue ("midiDeviceSettings");

            // On disk the element is the child of its VALUE element, not an escaped text.
            if (const auto onDisk = juce::parseXML (settings.file))
                if (const auto* value = onDisk->getChildByAttribute ("name", "midiDeviceSettings"))
                    if (const auto* child = value->getFirstChildElement())
                        childOnDisk = child->getTagName();

            {
                ManagerFixture second ({ "A", "B", "C" });

                // A missing or empty value does not parse, and the null result skips the restore.
                if (auto xml = juce::parseXML (settings.open()->getValue ("midiDeviceSettings", {})))
                    second.manager->initialiseFromXml (*xml);

                // C before A, as they were switched on in the first run, although the system lists
                // A first.
                reopened = second.openOrder();

                // Nothing restored and nothing switched stores an empty value.
                ManagerFixture untouched ({ "A" });
                auto props = settings.open();
                props->setValue ("midiDeviceSettings", untouched.manager->createStateXml().get());
            }

            // The fallback "missing" tells a key stored with an empty value from a key that is not
            // there.
            storedEmpty = settings.open()->getValue ("midiDeviceSettings", "missing");
        });

        EXPECT_EQ (storedText, "<DEVICESETUP><MIDIOUTPUT name=\"C\"/><MIDIOUTPUT name=\"A\"/></DEVICESETUP>");
        EXPECT_EQ (reopened, (juce::StringArray { "C", "A" }));
        EXPECT_EQ (storedEmpty, "");
        // Stays empty if any step of the search on disk finds nothing, so this also fails when the
        // element was stored as text.
        EXPECT_EQ (childOnDisk, "DEVICESETUP");
    }
}

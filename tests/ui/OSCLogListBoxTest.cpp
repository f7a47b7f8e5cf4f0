#include "ui/OSCLogFormat.h"
#include "ui/OSCLogListBox.h"
#include "support/MessageThread.h"
#include "support/OscBuilders.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <regex>
#include <thread>

using testsupport::message;
using testsupport::runOnMessageThread;

namespace
{
    // Copies the rows, so the result can still be checked when the log no longer exists. It has to
    // be called where the log lives, on the message thread.
    juce::StringArray rowsOf (OSCLogListBox& log)
    {
        juce::StringArray rows;

        for (int row = 0; row < log.getNumRows(); ++row)
            rows.add (log.getLine (row));

        return rows;
    }

    /** Runs the steps on a fresh log on the message thread and returns its rows. */
    juce::StringArray logAfter (const std::function<void (OSCLogListBox&)>& steps)
    {
        juce::StringArray rows;
        runOnMessageThread ([&]
        {
            OSCLogListBox log;
            steps (log);
            // The copy is taken before the log goes out of scope at the end of this same callback,
            // so no other message can run in between and change it.
            rows = rowsOf (log);
        });
        return rows;
    }

    TEST (OSCLogListBox, RingKeepsTheNewest200LinesOldestOnTop)
    {
        runOnMessageThread ([]
        {
            OSCLogListBox log;

            for (int i = 0; i < 200; ++i)
                log.addLine ("line " + juce::String (i));

            EXPECT_EQ (log.getNumRows(), 200);
            EXPECT_EQ (log.getLine (0), "line 0");
            EXPECT_EQ (log.getLine (199), "line 199");

            log.addLine ("line 200");
            EXPECT_EQ (log.getNumRows(), 200);
            EXPECT_EQ (log.getLine (0), "line 1");
            EXPECT_EQ (log.getLine (199), "line 200");

            // In the end 650 lines have been added, so the oldest one kept is 650 - 200 = 450.
            for (int i = 201; i < 650; ++i)
                log.addLine ("line " + juce::String (i));

            EXPECT_EQ (log.getLine (0), "line 450");
            EXPECT_EQ (log.getLine (199), "line 649");

            log.clear();
            EXPECT_EQ (log.getNumRows(), 0);

            // 650 is no multiple of 200, so if clear() left an old start position behind, these
            // lines would come back in the wrong order.
            for (int i = 0; i < 200; ++i)
                log.addLine ("again " + juce::String (i));

            EXPECT_EQ (log.getNumRows(), 200);
            EXPECT_EQ (log.getLine (0), "again 0");
            EXPECT_EQ (log.getLine (199), "again 199");
            // Row 200 is one past the newest line and -1 lies before the oldest. Neither may wrap
            // round to a line that is still kept.
            EXPECT_EQ (log.getLine (200), "");
            EXPECT_EQ (log.getLine (-1), "");
        });
    }

    // One case of formatting: add fills a fresh log, and expected lists all the rows it must hold
    // afterwards. The name becomes part of the test's name, so it must be unique and made of
    // letters and digits.
    struct FormatCase
    {
        const char* name;
        std::function<void (OSCLogListBox&)> add;
        juce::StringArray expected;
    };

    // GoogleTest finds this through the argument's type and prints the name; without it, a failing
    // case would be shown as raw bytes.
    void PrintTo (const FormatCase& c, std::ostream* os) { *os << c.name; }

    class OSCLogFormatting : public ::testing::TestWithParam<FormatCase> {};

    TEST_P (OSCLogFormatting, WritesTheLinesOfItsInput)
    {
        EXPECT_EQ (logAfter (GetParam().add), GetParam().expected);
    }

    // Lets the cases below append a closing line to the result of intLines(). The first list is
    // taken by value because it is extended and returned, which leaves the caller's list alone.
    juce::StringArray operator+ (juce::StringArray first, const juce::StringArray& second)
    {
        first.addArray (second);
        return first;
    }

    // Argument i has the value i, so an argument that is dropped or out of order shows in the
    // text.
    juce::OSCMessage withInts (const juce::String& address, int count)
    {
        auto m = message (address.toRawUTF8());

        for (int i = 0; i < count; ++i)
            m.addInt32 (i);

        return m;
    }

    /** The header and first `shown` argument lines of withInts (address, count). */
    juce::StringArray intLines (const juce::String& address, int count, int shown, int level)
    {
        // Each level adds two spaces and an argument four more, so at level 1 the argument lines
        // start with six. The header states the full count even when fewer arguments are shown.
        const auto indent = juce::String::repeatedString (" ", 2 * level);
        juce::StringArray lines { indent + "- osc message, address = '" + address + "', " + juce::String (count) + " argument(s)" };

        for (int i = 0; i < shown; ++i)
            lines.add (indent + "    - int32       " + juce::String (i));

        return lines;
    }

    // A message two levels down, so that each kind of indentation appears once: outer bundle,
    // inner bundle, message, argument.
    juce::OSCBundle nested()
    {
        juce::OSCBundle inner;
        inner.addElement (message ("/in", { 3 }));
        juce::OSCBundle outer;
        outer.addElement (inner);
        return outer;
    }

    INSTANTIATE_TEST_SUITE_P (Cases, OSCLogFormatting, ::testing::Values (
        FormatCase { "NoArguments", [] (OSCLogListBox& l) { l.addOSCMessage (message ("/ping")); },
                     { "- osc message, address = '/ping', 0 argument(s)" } },
        FormatCase { "EachType", [] (OSCLogListBox& l)
                     {
                         // Four arguments here and three added below make seven, which stays under
                         // the limit of eight. A whole float prints without decimals, an empty
                         // blob keeps its label, and a colour is listed as unknown but still
                         // counted.
                         auto m = message ("/zqv/midi/x", { 1.0f, 0.5f, -7, juce::String ("a long string value that is not cut") });
                         m.addBlob (juce::MemoryBlock ("hi", 2));
                         m.addBlob (juce::MemoryBlock());
                         m.addColour (juce::OSCColour::fromInt32 (0x11223344));
                         l.addOSCMessage (m);
                     },
                     { "- osc message, address = '/zqv/midi/x', 7 argument(s)",
                       "    - float32     1",
                       "    - float32     0.5",
                       "    - int32       -7",
                       "    - string      a long string value that is not cut",
                       "    - blob        hi",
                       "    - blob        ",
                       "    - (unknown)   " } },
        // Blobs that are not well-formed UTF-8 (overlong, a surrogate, cut short, above
        // U+10FFFF, a zero byte) are never decoded as text.
        FormatCase { "BlobsThatAreNotText", [] (OSCLogListBox& l)
                     {
                         auto m = message ("/b");
                         // strlen gives the sizes 2, 3, 3, 4 and 4 that the expected lines name.
                         // It would stop at a zero byte, so the block after this loop passes its
                         // length of 3 by hand.
                         for (const auto* bytes : { "\xc0\xb4", "\xed\xa0\x80", "a\xe2\x82", "\xf5\x80\x80\x80", "\xf0\x82\x82\xac" })
                             m.addBlob (juce::MemoryBlock (bytes, std::strlen (bytes)));
                         m.addBlob (juce::MemoryBlock ("a\0b", 3));
                         // Well-formed text beyond ASCII is shown as it is, so a blob is not
                         // refused merely for having bytes above 127.
                         m.addBlob (juce::MemoryBlock ("caf\xc3\xa9", 5));
                         l.addOSCMessage (m);
                     },
                     { "- osc message, address = '/b', 7 argument(s)",
                       "    - blob        (2 bytes, not UTF-8 text)",
                       "    - blob        (3 bytes, not UTF-8 text)",
                       "    - blob        (3 bytes, not UTF-8 text)",
                       "    - blob        (4 bytes, not UTF-8 text)",
                       "    - blob        (4 bytes, not UTF-8 text)",
                       "    - blob        (3 bytes, not UTF-8 text)",
                       juce::String::fromUTF8 ("    - blob        caf\xc3\xa9") } },
        // What the log can show of a message: its first eight arguments, then how many
        // more; a line no longer than 512 characters.
        FormatCase { "EightArgumentsAreAllListed", [] (OSCLogListBox& l) { l.addOSCMessage (withInts ("/e", 8)); },
                     intLines ("/e", 8, 8, 0) },
        FormatCase { "ANinthArgumentIsCounted", [] (OSCLogListBox& l) { l.addOSCMessage (withInts ("/n", 9)); },
                     intLines ("/n", 9, 8, 0) + juce::StringArray { "    ... 1 more" } },
        FormatCase { "AThousandArgumentsInABundle", [] (OSCLogListBox& l)
                     {
                         // The bundle puts the message at level 1, which indents its lines by two
                         // more spaces. Of the 1000 arguments eight are listed, and the closing
                         // line counts the other 992.
                         juce::OSCBundle bundle;
                         bundle.addElement (withInts ("/k", 1000));
                         l.addOSCBundle (bundle);
                     },
                     juce::StringArray { "- osc bundle, time tag = immediately" }
                         + intLines ("/k", 1000, 8, 1) + juce::StringArray { "      ... 992 more" } },
        FormatCase { "LongTextIsCut", [] (OSCLogListBox& l)
                     {
                         // 512 characters of a line are kept and three dots follow. The header has
                         // 27 characters up to the slash, leaving 512 - 27 = 485 for the address;
                         // the argument line has 18 before its value, leaving 494.
                         l.addOSCMessage (message (("/" + juce::String::repeatedString ("a", 600)).toRawUTF8(), { juce::String::repeatedString ("s", 60000) }));
                     },
                     { "- osc message, address = '/" + juce::String::repeatedString ("a", 485) + "...",
                       "    - string      " + juce::String::repeatedString ("s", 494) + "..." } }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (OSCLogListBox, NestedBundlesIndentByTwoPerLevel)
    {
        const auto rows = logAfter ([] (OSCLogListBox& l) { l.addOSCBundle (nested()); });

        // One row each for the outer bundle, the inner bundle, the message and its argument. The
        // argument starts after eight spaces: two levels of two, and four of its own. The size is
        // asserted first because the rows are then read by index.
        ASSERT_EQ (rows.size(), 4);
        EXPECT_TRUE (rows[0].startsWith ("- osc bundle, time tag = "));
        EXPECT_TRUE (rows[1].startsWith ("  - osc bundle, time tag = "));
        EXPECT_EQ (rows[2], "    - osc message, address = '/in', 1 argument(s)");
        EXPECT_EQ (rows[3], "        - int32       3");
    }

    TEST (OSCLogListBox, BundleShowsItsTimeTagThenItsMessagesIndented)
    {
        const auto rows = logAfter ([] (OSCLogListBox& l)
        {
            // juce::Time counts months from zero, so 2 is March. The time is given and printed as
            // local time, which makes the expected text the same in every time zone.
            juce::OSCBundle bundle (juce::OSCTimeTag (juce::Time (2024, 2, 5, 14, 3, 7)));
            bundle.addElement (message ("/zqv/midi/note/on", { 1, 60, 1.0f }));
            l.addOSCBundle (bundle);
        });

        ASSERT_EQ (rows.size(), 5);
        EXPECT_EQ (rows[0], "- osc bundle, time tag = 5 Mar 2024 14:03:07");
        EXPECT_EQ (rows[1], "  - osc message, address = '/zqv/midi/note/on', 3 argument(s)");
        EXPECT_EQ (rows[2], "      - int32       1");
        EXPECT_EQ (rows[3], "      - int32       60");
        EXPECT_EQ (rows[4], "      - float32     1");

        // A time tag of now prints as local date and 24-hour time with seconds.
        const auto now = logAfter ([] (OSCLogListBox& l) { l.addOSCBundle (juce::OSCBundle (juce::OSCTimeTag (juce::Time::getCurrentTime()))); });
        ASSERT_EQ (now.size(), 1);
        // regex_match has to match the whole line, so anything printed after the seconds would
        // fail. Day and hour may have a single digit.
        EXPECT_TRUE (std::regex_match (now[0].toStdString(),
                                       std::regex (R"(- osc bundle, time tag = \d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d{2}:\d{2})")))
            << now[0];

        // The immediate time tag that most peers send is no date; it says so instead of a broken one.
        const auto immediate = logAfter ([] (OSCLogListBox& l) { l.addOSCBundle (juce::OSCBundle()); });
        EXPECT_EQ (immediate, juce::StringArray { "- osc bundle, time tag = immediately" });
    }

    /** The receiver's log feed with the log listening, as the window has it. */
    struct FedLog
    {
        FedLog()
        {
            runOnMessageThread ([&]
            {
                log = std::make_unique<OSCLogListBox>();
                receiver.getLogFeed().addListener (log.get());
            });
        }

        ~FedLog()   { runOnMessageThread ([&] { dropLog(); }); }

        /** Message thread only. */
        void dropLog()
        {
            if (log != nullptr)
                receiver.getLogFeed().removeListener (log.get());

            log.reset();
        }

        /** A datagram of this many bytes that is not OSC, as the receiver's thread reads it. */
        void receiveInvalid (int numBytes)
        {
            const std::vector<char> junk ((size_t) numBytes, 'x');
            receiver.handleDatagram (junk.data(), numBytes);
        }

        OSCDatagramReceiver receiver;
        std::unique_ptr<OSCLogListBox> log;
    };

    TEST (OSCLogListBox, InvalidDatagramLineArrivesOnTheMessageThread)
    {
        FedLog f;
        f.receiveInvalid (7);   // from this (non-message) thread
        testsupport::drainMessageThread();

        juce::StringArray rows;
        runOnMessageThread ([&] { rows = rowsOf (*f.log); });
        EXPECT_EQ (rows, juce::StringArray { "- (7bytes with invalid format)" });
    }

    TEST (OSCLogListBox, InvalidDatagramReportsRaceNeitherTheLogNorItsDestruction)
    {
        FedLog f;
        auto& log = f.log;

        std::atomic<bool> stop { false };
        std::atomic<int> reports { 0 };
        std::thread receiver ([&]
        {
            while (! stop)
            {
                f.receiveInvalid (5);
                ++reports;
                std::this_thread::yield();
            }
        });

        for (int i = 0; i < 50; ++i)
        {
            runOnMessageThread ([&]
            {
                log->addOSCMessage (message ("/x", { i }));

                if (i % 10 == 0)
                    log->clear();

                EXPECT_LE (log->getNumRows(), OSCLogListBox::maxLines);
            });
        }

        runOnMessageThread ([&] { f.dropLog(); });   // while reports still fly
        juce::Thread::sleep (20);
        stop = true;
        receiver.join();
        testsupport::drainMessageThread();

        EXPECT_GT (reports.load(), 0);
    }

    TEST (OSCLogListBox, ManyLargeMessagesLeaveTheSameRowsAsFormattingEverything)
    {
        // Everything is added without the log being read in between, as in a batch, so
        // most of it is pushed out before it could be formatted; what is left must be
        // exactly the newest lines of everything, in order. Read once more half-way
        // through, then cleared, then filled again.
        for (const auto readHalfWay : { false, true })
        {
            SCOPED_TRACE (readHalfWay ? "read half-way" : "read at the end only");
            juce::StringArray expected;
            const auto rows = logAfter ([&] (OSCLogListBox& l)
            {
                l.addLine ("cleared away");
                l.clear();

                for (int i = 0; i < 40; ++i)
                {
                    auto m = message ("/zqv/midi/cc");

                    // The remainder runs from 0 to 11, so messages have 1 to 12 arguments and fall
                    // on both sides of the limit of eight. For i = 5 it is 35 % 12 = 11, which
                    // gives 12 arguments.
                    for (int a = 0; a < 1 + i * 7 % 12; ++a)
                        m.addInt32 (i * 1000 + a);

                    if (i % 9 == 4)
                        m.addBlob (juce::MemoryBlock ("blob", 4));

                    if (i % 6 == 5)
                    {
                        juce::OSCBundle bundle;
                        bundle.addElement (m);
                        bundle.addElement (message ("/zqv/midi/note_on", { i }));
                        // The second argument is the level to start from, here 1; the expected
                        // lines are made with the same level.
                        l.addOSCBundle (bundle, 1);
                        expected.addArray (OSCLogFormat::bundle (bundle, 1));
                    }
                    else
                    {
                        // The log may put off formatting this message, while the next line formats
                        // it at once. Both must see the same level, which is 0 for a message on
                        // its own.
                        l.addOSCMessage (m);
                        expected.addArray (OSCLogFormat::message (m, 0));
                    }

                    if (i == 20)
                    {
                        l.addLine (OSCLogFormat::notShown (1234));
                        expected.add ("... 1,234 messages not shown");

                        // Reading a row makes the log produce text in the middle of the batch,
                        // with more messages still to come. The rows at the end must not depend on
                        // whether this happened.
                        if (readHalfWay)
                            EXPECT_EQ (l.getLine (l.getNumRows() - 1), "... 1,234 messages not shown");
                    }
                }
            });

            // Without more than 200 lines nothing would be pushed out and the comparison below
            // would prove little.
            ASSERT_GT (expected.size(), OSCLogListBox::maxLines);
            // Drops the oldest lines so that the last 200 are left, as the log does.
            expected.removeRange (0, expected.size() - OSCLogListBox::maxLines);
            EXPECT_EQ (rows, expected);
        }
    }

    TEST (OSCLogListBox, InvalidDatagramsBeyondWhatWaitsAreCountedInALine)
    {
        FedLog f;
        auto& log = f.log;

        // The message thread is held while 300 reports come in: 256 wait, 44 do not fit.
        juce::WaitableEvent reported;
        juce::MessageManager::callAsync ([&] { reported.wait(); });

        for (int i = 0; i < 300; ++i)
            f.receiveInvalid (9);

        reported.signal();

        // The batches take their time (a few milliseconds each, some way apart).
        juce::StringArray rows;
        testsupport::waitFor ([&]
        {
            runOnMessageThread ([&] { rows = rowsOf (*log); });
            return rows.contains ("... 44 messages not shown");
        }, 10000);

        testsupport::drainMessageThread();
        runOnMessageThread ([&] { rows = rowsOf (*log); });
        ASSERT_EQ (rows.size(), OSCLogListBox::maxLines);
        EXPECT_EQ (rows[rows.size() - 2], "- (9bytes with invalid format)");
        EXPECT_EQ (rows[rows.size() - 1], "... 44 messages not shown");
    }
}

// One running copy per user: the claim, the hand-over of a later start's command line,
// and a claim left by a copy that was killed.

#include "app/InstanceHandOff.h"
#include "common/Constants.h"
#include "common/StrictUtf8.h"
#include "support/WaitFor.h"

#include <filesystem>
#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
 #include <csignal>
 #include <sys/socket.h>
 #include <sys/un.h>
 #include <sys/wait.h>
 #include <unistd.h>

namespace
{
    struct Heard
    {
        juce::CriticalSection lock;
        juce::StringArray lines;

        InstanceHandOff::AnotherStart callback()
        {
            return [this] (const juce::String& line) { const juce::ScopedLock sl (lock); lines.add (line); };
        }

        juce::StringArray get() { const juce::ScopedLock sl (lock); return lines; }
    };

    sockaddr_un socketAddress (const juce::File& folder)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = folder.getChildFile (applicationName + ".socket").getFullPathName().toStdString();
        std::memcpy (address.sun_path, path.c_str(), path.size());
        return address;
    }

    class InstanceHandOffTest : public ::testing::Test
    {
    protected:
        juce::TemporaryFile folderName;
        juce::File folder { folderName.getFile() };

        void SetUp() override    { ASSERT_TRUE (folder.createDirectory()); }

        void expectTheNextStartIsFirstAndHearsALaterOne (const juce::String& line)
        {
            Heard heard;
            InstanceHandOff next (folder);
            ASSERT_EQ (next.claim (heard.callback()), InstanceHandOff::Claim::first);

            InstanceHandOff later (folder);
            ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
            EXPECT_TRUE (later.handOver (line, 1000));
            EXPECT_TRUE (testsupport::waitFor ([&] { return heard.get() == juce::StringArray (line); }));
        }
        // Not File::deleteRecursively: the framework takes a socket for a folder.
        void TearDown() override { std::filesystem::remove_all (folder.getFullPathName().toStdString()); }
    };

    TEST_F (InstanceHandOffTest, OnlyTheFirstClaimsAndLaterStartsReachIt)
    {
        Heard heard;
        InstanceHandOff first (folder);
        ASSERT_EQ (first.claim (heard.callback()), InstanceHandOff::Claim::first);

        const juce::String lines[] { "", "--hidden", juce::CharPointer_UTF8 ("--name \"Bj\xc3\xb6rk's PC\"") };

        for (const auto& line : lines)
        {
            InstanceHandOff later (folder);
            ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
            EXPECT_TRUE (later.handOver (line, 1000));
        }

        ASSERT_TRUE (testsupport::waitFor ([&] { return heard.get().size() == 3; }));
        EXPECT_EQ (heard.get(), juce::StringArray (lines, 3));
    }

    TEST_F (InstanceHandOffTest, TheClaimEndsWithItsHolder)
    {
        {
            InstanceHandOff first (folder);
            ASSERT_EQ (first.claim ({}), InstanceHandOff::Claim::first);
        }

        expectTheNextStartIsFirstAndHearsALaterOne ("again");
    }

    // A holder killed outright leaves its lock file and its socket's name behind; neither
    // may stop the next start, and the next holder is the one a later start reaches. The
    // holder here is flock(1) on the lock file, killed with SIGKILL.
    TEST_F (InstanceHandOffTest, AKilledHolderNeverStopsAStart)
    {
        const auto address = socketAddress (folder);
        const int left = ::socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ (::bind (left, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        ::close (left);

        juce::ChildProcess holder;
        ASSERT_TRUE (holder.start (juce::StringArray { "flock", "--no-fork", folder.getChildFile (applicationName + ".lock").getFullPathName(),
                                                       "sleep", "60" }, 0));

        ASSERT_TRUE (testsupport::waitFor ([&]
        {
            InstanceHandOff probe (folder);
            return probe.claim ({}) == InstanceHandOff::Claim::taken;
        }));

        holder.kill();
        holder.waitForProcessToFinish (5000);

        expectTheNextStartIsFirstAndHearsALaterOne ("after the kill");
    }

    TEST_F (InstanceHandOffTest, AHandOverToNobodyListeningFailsInItsTime)
    {
        // The claim is held by a holder that never listens: its socket's name is gone.
        InstanceHandOff first (folder);
        ASSERT_EQ (first.claim ({}), InstanceHandOff::Claim::first);
        ASSERT_EQ (::unlink (socketAddress (folder).sun_path), 0);

        InstanceHandOff later (folder);
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        const auto started = juce::Time::getMillisecondCounter();
        EXPECT_FALSE (later.handOver ("anyone?", 300));
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 3000u);
    }

    // A client that connects and says nothing holds the listener only for its read time,
    // and one that says more than a command line is cut off, not read without end.
    TEST_F (InstanceHandOffTest, ASilentOrEndlessClientDoesNotStopTheNextOne)
    {
        Heard heard;
        InstanceHandOff first (folder);
        ASSERT_EQ (first.claim (heard.callback()), InstanceHandOff::Claim::first);

        const auto address = socketAddress (folder);
        const int silent = ::socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ (::connect (silent, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);

        const int endless = ::socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ (::connect (endless, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        const std::string flood (100000, 'x');
        EXPECT_EQ (::send (endless, flood.data(), flood.size(), MSG_DONTWAIT | MSG_NOSIGNAL), (ssize_t) flood.size());

        InstanceHandOff later (folder);
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_TRUE (later.handOver ("--after", 3000));

        ASSERT_TRUE (testsupport::waitFor ([&] { return heard.get().size() == 3; }));
        EXPECT_EQ (heard.get()[0], "");
        EXPECT_EQ (heard.get()[1], juce::String (flood.substr (0, 4096)));
        EXPECT_EQ (heard.get()[2], "--after");
        ::close (silent);
        ::close (endless);
    }

    // Bytes that are no UTF-8 (one of them used to corrupt the running copy's heap) reach
    // the running copy as well-formed text, and the next start is heard as before.
    TEST_F (InstanceHandOffTest, MalformedBytesArriveAsWellFormedText)
    {
        Heard heard;
        InstanceHandOff first (folder);
        ASSERT_EQ (first.claim (heard.callback()), InstanceHandOff::Claim::first);

        const std::vector<std::string> payloads { "\xa0", "\xa0\xa0", "\x89\x89", "A\xa0", "--quit\xc0\xb4", "\xed\xa0\x80x" };

        for (const auto& payload : payloads)
        {
            const auto address = socketAddress (folder);
            const int client = ::socket (AF_UNIX, SOCK_STREAM, 0);
            ASSERT_EQ (::connect (client, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
            EXPECT_EQ (::send (client, payload.data(), payload.size(), MSG_NOSIGNAL), (ssize_t) payload.size());
            ::close (client);
        }

        ASSERT_TRUE (testsupport::waitFor ([&] { return heard.get().size() == (int) payloads.size(); }));

        for (const auto& line : heard.get())
        {
            const auto bytes = line.toStdString();
            EXPECT_TRUE (isStrictUtf8 (bytes.data(), bytes.size()));
            EXPECT_TRUE (line.contains (juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbd")))) << bytes;
            EXPECT_FALSE (juce::StringArray::fromTokens (line, true).contains ("--quit"));
        }

        InstanceHandOff later (folder);
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_TRUE (later.handOver ("--after", 3000));
        EXPECT_TRUE (testsupport::waitFor ([&] { return heard.get().contains ("--after"); }));
    }

    TEST_F (InstanceHandOffTest, APathTooLongForASocketRunsAlone)
    {
        const auto deep = folder.getChildFile (juce::String::repeatedString ("d", 120));
        InstanceHandOff only (deep);
        EXPECT_EQ (only.claim ({}), InstanceHandOff::Claim::unavailable);
    }
}
#endif

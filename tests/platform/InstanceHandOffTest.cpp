// One running copy per user: the claim, the hand-over of a later start's command line,
// and a claim left by a copy that was killed.

#include "platform/InstanceHandOff.h"
#include "common/Constants.h"
#include "common/StrictUtf8.h"
#include "support/MessageThread.h"
#include "support/WaitFor.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#if ! JUCE_WINDOWS
 #include <csignal>
 #include <fcntl.h>
 #include <poll.h>
 #include <sys/file.h>
 #include <sys/socket.h>
 #include <sys/stat.h>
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
            return [this] (const juce::String& line) { const juce::ScopedLock sl (lock); lines.add (line); return true; };
        }

        juce::StringArray get() { const juce::ScopedLock sl (lock); return lines; }
    };

    juce::Array<juce::File> in (const juce::File& folder)   { return { folder }; }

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
            InstanceHandOff next (in (folder));
            ASSERT_EQ (next.claim (heard.callback()), InstanceHandOff::Claim::first);

            InstanceHandOff later (in (folder));
            ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
            EXPECT_EQ (later.handOver (line, 5000), InstanceHandOff::HandOver::heard);
            EXPECT_TRUE (testsupport::waitFor ([&] { return heard.get() == juce::StringArray (line); }));
        }
        /** A holder of the claim that is no copy of the program: flock(1) on the lock
            file, until it is killed. Returns once a probe finds the claim taken.
        */
        void holdTheClaimWithFlock (juce::ChildProcess& holder)
        {
            ASSERT_TRUE (holder.start (juce::StringArray { "flock", "--no-fork", folder.getChildFile (applicationName + ".lock").getFullPathName(),
                                                           "sleep", "60" }, 0));
            ASSERT_TRUE (testsupport::waitFor ([&]
            {
                InstanceHandOff probe (in (folder));
                return probe.claim ({}) == InstanceHandOff::Claim::taken;
            }));
        }

        // Not File::deleteRecursively: the framework takes a socket for a folder.
        void TearDown() override { std::filesystem::remove_all (folder.getFullPathName().toStdString()); }
    };

    TEST_F (InstanceHandOffTest, OnlyTheFirstClaimsAndLaterStartsReachIt)
    {
        Heard heard;
        InstanceHandOff first (in (folder));
        ASSERT_EQ (first.claim (heard.callback()), InstanceHandOff::Claim::first);

        const juce::String lines[] { "", "--hidden", juce::CharPointer_UTF8 ("--name \"Bj\xc3\xb6rk's PC\"") };

        for (const auto& line : lines)
        {
            InstanceHandOff later (in (folder));
            ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
            EXPECT_EQ (later.handOver (line, 5000), InstanceHandOff::HandOver::heard);
        }

        ASSERT_TRUE (testsupport::waitFor ([&] { return heard.get().size() == 3; }));
        EXPECT_EQ (heard.get(), juce::StringArray (lines, 3));
    }

    TEST_F (InstanceHandOffTest, TheClaimEndsWithItsHolder)
    {
        {
            InstanceHandOff first (in (folder));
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
        holdTheClaimWithFlock (holder);

        holder.kill();
        holder.waitForProcessToFinish (5000);

        expectTheNextStartIsFirstAndHearsALaterOne ("after the kill");
    }

    // "kill -TERM; start again": the holder may end between the later start's claim and
    // its hand-over. Then nobody answers, and the start must not wait for an answer: the
    // claim is free, so it is told the holder is ending, and its next claim is first.
    TEST_F (InstanceHandOffTest, AHolderThatEndsAfterTheLaterClaimSendsItToClaimAgain)
    {
        auto first = std::make_unique<InstanceHandOff> (in (folder));
        ASSERT_EQ (first->claim ({}), InstanceHandOff::Claim::first);

        InstanceHandOff later (in (folder));
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        first = nullptr;

        EXPECT_EQ (later.handOver ("--hidden", 2000), InstanceHandOff::HandOver::ending);
        EXPECT_TRUE (later.waitForRelease (0));
        expectTheNextStartIsFirstAndHearsALaterOne ("after the end");
    }

    TEST_F (InstanceHandOffTest, AHandOverToNobodyListeningFailsInItsTime)
    {
        // The claim is held by a holder that never listens: its socket's name is gone.
        InstanceHandOff first (in (folder));
        ASSERT_EQ (first.claim ({}), InstanceHandOff::Claim::first);
        ASSERT_EQ (::unlink (socketAddress (folder).sun_path), 0);

        InstanceHandOff later (in (folder));
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        const auto started = juce::Time::getMillisecondCounter();
        EXPECT_EQ (later.handOver ("anyone?", 300), InstanceHandOff::HandOver::noAnswer);
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 3000u);
    }

    // A client that connects and says nothing holds the listener only for its read time,
    // and one that says more than a command line is cut off, not read without end.
    TEST_F (InstanceHandOffTest, ASilentOrEndlessClientDoesNotStopTheNextOne)
    {
        Heard heard;
        InstanceHandOff first (in (folder));
        ASSERT_EQ (first.claim (heard.callback()), InstanceHandOff::Claim::first);

        const auto address = socketAddress (folder);
        const int silent = ::socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ (::connect (silent, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);

        const int endless = ::socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ (::connect (endless, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        const std::string flood (100000, 'x');
        EXPECT_EQ (::send (endless, flood.data(), flood.size(), MSG_DONTWAIT | MSG_NOSIGNAL), (ssize_t) flood.size());

        InstanceHandOff later (in (folder));
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (later.handOver ("--after", 5000), InstanceHandOff::HandOver::heard);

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
        InstanceHandOff first (in (folder));
        ASSERT_EQ (first.claim (heard.callback()), InstanceHandOff::Claim::first);

        const std::vector<std::string> payloads { "\xa0", "\xa0\xa0", "\x89\x89", "A\xa0", "--quit\xc0\xb4", "\xed\xa0\x80x",
                                                  std::string ("--qu\0it", 7) };

        for (const auto& payload : payloads)
        {
            const auto address = socketAddress (folder);
            const int client = ::socket (AF_UNIX, SOCK_STREAM, 0);
            ASSERT_EQ (::connect (client, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
            EXPECT_EQ (::send (client, payload.data(), payload.size(), MSG_NOSIGNAL), (ssize_t) payload.size());
            // As a later start does: its side ends, and it waits for the answer.
            ::shutdown (client, SHUT_WR);
            char answer = 0;
            EXPECT_EQ (::recv (client, &answer, 1, 0), 1);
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

        InstanceHandOff later (in (folder));
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (later.handOver ("--after", 5000), InstanceHandOff::HandOver::heard);
        EXPECT_TRUE (testsupport::waitFor ([&] { return heard.get().contains ("--after"); }));
    }

    // A later start that gave up waiting (the holder was stopped, or busy) told its user
    // nobody answered: the holder, once it gets to the request, does not carry it out.
    TEST_F (InstanceHandOffTest, ARequestWhoseSenderGaveUpIsNotCarriedOut)
    {
        Heard heard;
        InstanceHandOff first (in (folder));
        ASSERT_EQ (first.claim (heard.callback()), InstanceHandOff::Claim::first);

        // The message thread is busy for longer than the later start waits.
        juce::WaitableEvent busy, release;
        juce::MessageManager::callAsync ([&] { busy.signal(); release.wait (10000); });
        ASSERT_TRUE (busy.wait (5000));

        InstanceHandOff later (in (folder));
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (later.handOver ("--quit", 300), InstanceHandOff::HandOver::noAnswer);

        release.signal();
        testsupport::drainMessageThread();
        juce::Thread::sleep (100);
        testsupport::drainMessageThread();
        EXPECT_TRUE (heard.get().isEmpty()) << heard.get().joinIntoString (" ");

        // A start that waits is heard as ever.
        InstanceHandOff patient (in (folder));
        ASSERT_EQ (patient.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (patient.handOver ("--after", 5000), InstanceHandOff::HandOver::heard);
        EXPECT_TRUE (testsupport::waitFor ([&] { return heard.get() == juce::StringArray ("--after"); }));
    }

    // Starts that wait for a quitting copy to end, when one of them has become the
    // running copy meanwhile: the others stop waiting for the claim to be free (the new
    // copy holds it for as long as it runs) and hand over to it.
    TEST_F (InstanceHandOffTest, AWaitForTheEndStopsWhenAnotherStartHasTakenTheClaim)
    {
        auto ending = std::make_unique<InstanceHandOff> (in (folder));
        ASSERT_EQ (ending->claim ([] (const juce::String&) { return false; }), InstanceHandOff::Claim::first);

        InstanceHandOff waiting (in (folder));
        ASSERT_EQ (waiting.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (waiting.handOver ("", 5000), InstanceHandOff::HandOver::ending);

        Heard heard;
        std::unique_ptr<InstanceHandOff> next;
        std::thread takeOver ([&]
        {
            juce::Thread::sleep (200);
            ending = nullptr;
            next = std::make_unique<InstanceHandOff> (in (folder));
            EXPECT_EQ (next->claim (heard.callback()), InstanceHandOff::Claim::first);
        });

        const auto started = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (waiting.waitForRelease (5000));
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 3000u);
        takeOver.join();

        InstanceHandOff again (in (folder));
        ASSERT_EQ (again.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (again.handOver ("--to-the-new-copy", 5000), InstanceHandOff::HandOver::heard);
        EXPECT_TRUE (testsupport::waitFor ([&] { return heard.get().contains ("--to-the-new-copy"); }));
    }

    // Starts made together during a quit: the copy that was quitting may be gone, and the
    // next one hold the claim, before a start that heard "ending" begins to wait. Its wait
    // is over (the copy it met is gone); waiting for the new copy's end would outlast it.
    TEST_F (InstanceHandOffTest, AWaitBegunAfterTheNextCopyTookTheClaimIsOverAtOnce)
    {
        auto ending = std::make_unique<InstanceHandOff> (in (folder));
        ASSERT_EQ (ending->claim ([] (const juce::String&) { return false; }), InstanceHandOff::Claim::first);

        InstanceHandOff waiting (in (folder));
        ASSERT_EQ (waiting.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (waiting.handOver ("", 5000), InstanceHandOff::HandOver::ending);

        ending = nullptr;
        InstanceHandOff next (in (folder));
        ASSERT_EQ (next.claim ({}), InstanceHandOff::Claim::first);

        EXPECT_TRUE (waiting.waitForRelease (2000));
    }

    // A copy ends with later starts still in its queue (it was busy hearing another one):
    // their connections are reset. By the time a start sees that, the next copy may hold
    // the claim; the start is told the copy it met is ending, never that nobody answered.
    // Here the ending copy is a bare listener, and flock(1) the next copy's claim.
    TEST_F (InstanceHandOffTest, AConnectionResetByAnEndingCopyIsAnEnd)
    {
        // The claim first: a probe that finds it free listens at the socket's name itself.
        juce::ChildProcess holder;
        holdTheClaimWithFlock (holder);

        const auto address = socketAddress (folder);
        const int listener = ::socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ (::bind (listener, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        ASSERT_EQ (::listen (listener, 8), 0);

        InstanceHandOff later (in (folder));
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);

        std::atomic<int> result { -1 };
        std::thread start ([&] { result = (int) later.handOver ("--queued", 5000); });

        // Closed once the start's connection waits in its queue, never accepted.
        pollfd queued { listener, POLLIN, 0 };
        EXPECT_EQ (::poll (&queued, 1, 5000), 1);
        ::close (listener);
        start.join();

        EXPECT_EQ (result.load(), (int) InstanceHandOff::HandOver::ending);
        holder.kill();
        holder.waitForProcessToFinish (5000);
    }

    // The runtime folder did not exist when the first copy started (it claimed in the
    // fallback) and exists now: a later start meets the first copy, not a claim of its own.
    TEST_F (InstanceHandOffTest, AClaimInALaterFolderIsMetWhenAnEarlierOneAppeared)
    {
        const auto runtime = folder.getChildFile ("runtime");
        const auto fallback = folder.getChildFile ("settings");
        ASSERT_TRUE (fallback.createDirectory());
        ::chmod (fallback.getFullPathName().toRawUTF8(), 0700);

        // A runtime folder that is not there cannot hold a claim (claimIn would make it).
        juce::File file (runtime);
        ASSERT_TRUE (file.create());   // a file: no folder can be made there
        Heard heard;
        InstanceHandOff first ({ runtime, fallback });
        ASSERT_EQ (first.claim (heard.callback()), InstanceHandOff::Claim::first);

        ASSERT_TRUE (file.deleteFile());
        ASSERT_TRUE (runtime.createDirectory());
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);

        InstanceHandOff later ({ runtime, fallback });
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (later.handOver ("--quit", 5000), InstanceHandOff::HandOver::heard);
        EXPECT_TRUE (testsupport::waitFor ([&] { return heard.get().contains ("--quit"); }));

        // A --quit waits there for that copy's end: it has not ended while it runs.
        EXPECT_FALSE (later.waitForRelease (300));
    }

    // The holder's callback may refuse a command line on the message thread (a quit
    // signal came first): the later start is told the holder is ending, not that it heard.
    TEST_F (InstanceHandOffTest, ACommandLineTheHolderRefusesIsAnsweredAsEnding)
    {
        std::atomic<int> offered { 0 };
        InstanceHandOff first (in (folder));
        ASSERT_EQ (first.claim ([&] (const juce::String&) { ++offered; return false; }), InstanceHandOff::Claim::first);

        InstanceHandOff later (in (folder));
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (later.handOver ("--hidden", 5000), InstanceHandOff::HandOver::ending);
        EXPECT_EQ (offered.load(), 1);
    }

    // A copy that has begun to quit tells later starts so, and they wait for it to end
    // (its claim released) instead of handing over to it and being dropped.
    TEST_F (InstanceHandOffTest, ACopyThatIsQuittingSendsLaterStartsToWaitForItsEnd)
    {
        Heard heard;
        auto first = std::make_unique<InstanceHandOff> (in (folder));
        ASSERT_EQ (first->claim (heard.callback()), InstanceHandOff::Claim::first);
        testsupport::runOnMessageThread ([&] { first->stopHearing(); });

        InstanceHandOff later (in (folder));
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (later.handOver ("--hidden", 5000), InstanceHandOff::HandOver::ending);
        EXPECT_FALSE (later.waitForRelease (200));
        EXPECT_TRUE (heard.get().isEmpty());

        std::thread ending ([&] { juce::Thread::sleep (300); first = nullptr; });
        EXPECT_TRUE (later.waitForRelease (5000));
        ending.join();

        expectTheNextStartIsFirstAndHearsALaterOne ("after the end");
    }

    // A copy that is stopped (Ctrl+Z) or hung never accepts or answers: a later start
    // gives up in its time, whether its connection was queued or the queue was full.
    // The holder here is a socket that listens with the shortest queue and never accepts,
    // its claim held by flock(1).
    TEST_F (InstanceHandOffTest, AStoppedCopyCostsALaterStartOnlyItsTime)
    {
        juce::ChildProcess holder;
        holdTheClaimWithFlock (holder);

        const auto address = socketAddress (folder);
        const int stopped = ::socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ (::bind (stopped, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        ASSERT_EQ (::listen (stopped, 0), 0);

        for (const auto* what : { "queued", "refused by a full queue", "still refused" })
        {
            InstanceHandOff later (in (folder));
            ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
            const auto started = juce::Time::getMillisecondCounter();
            EXPECT_EQ (later.handOver ("--quit", 500), InstanceHandOff::HandOver::noAnswer) << what;
            EXPECT_LT (juce::Time::getMillisecondCounter() - started, 3000u) << what;
        }

        ::close (stopped);
        holder.kill();
    }

    // Where the claim cannot be made safely, the next folder holds it, for every copy
    // alike: a later start with the same folders meets the first there. Nothing is made
    // where a link at the lock's name points.
    TEST_F (InstanceHandOffTest, AFolderUnfitForTheClaimIsPassedOver)
    {
        struct Case
        {
            const char* what;
            std::function<void (const juce::File& unfit)> make;
        };

        const auto lockIn = [] (const juce::File& unfit) { return unfit.getChildFile (applicationName + ".lock"); };
        const auto target = folder.getChildFile ("elsewhere");

        const Case cases[] {
            { "writable by everyone",       [] (const juce::File& unfit) { ::chmod (unfit.getFullPathName().toRawUTF8(), 0777); } },
            { "a folder at the lock's name", [&] (const juce::File& unfit) { lockIn (unfit).createDirectory(); } },
            { "a named pipe at the lock's name", [&] (const juce::File& unfit) { ::mkfifo (lockIn (unfit).getFullPathName().toRawUTF8(), 0600); } },
            { "a dangling link at the lock's name", [&] (const juce::File& unfit)
              { ::symlink (target.getFullPathName().toRawUTF8(), lockIn (unfit).getFullPathName().toRawUTF8()); } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto unfit = folder.getChildFile ("unfit");
            const auto fit = folder.getChildFile ("fit");
            ASSERT_TRUE (unfit.createDirectory());
            ::chmod (unfit.getFullPathName().toRawUTF8(), 0700);
            c.make (unfit);

            Heard heard;
            InstanceHandOff first ({ unfit, fit });
            ASSERT_EQ (first.claim (heard.callback()), InstanceHandOff::Claim::first);
            EXPECT_TRUE (fit.getChildFile (applicationName + ".socket").exists());

            InstanceHandOff later ({ unfit, fit });
            ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
            EXPECT_EQ (later.handOver ("--hidden", 5000), InstanceHandOff::HandOver::heard);
            EXPECT_TRUE (testsupport::waitFor ([&] { return heard.get() == juce::StringArray ("--hidden"); }));
            EXPECT_FALSE (target.exists());

            std::filesystem::remove_all (unfit.getFullPathName().toStdString());
            std::filesystem::remove_all (fit.getFullPathName().toStdString());
        }
    }

    // A process of another user listening at the socket's name is told nothing: the
    // later start checks whom it speaks to before it says anything. Needs root, to be
    // that other user.
    TEST_F (InstanceHandOffTest, ALaterStartSaysNothingToAnotherUser)
    {
        if (::getuid() != 0)
            GTEST_SKIP() << "needs root to listen as another user";

        int told[2];
        ASSERT_EQ (::pipe (told), 0);
        const auto address = socketAddress (folder);
        const auto lockPath = folder.getChildFile (applicationName + ".lock").getFullPathName().toStdString();

        // Only system calls between fork and _exit: the test runner has other threads.
        const auto stranger = ::fork();
        ASSERT_GE (stranger, 0);

        if (stranger == 0)
        {
            const int lock = ::open (lockPath.c_str(), O_RDWR | O_CREAT, 0600);
            const int listener = ::socket (AF_UNIX, SOCK_STREAM, 0);

            if (lock < 0 || ::flock (lock, LOCK_EX) != 0 || listener < 0
                || ::bind (listener, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
                || ::setuid (65534) != 0 || ::listen (listener, 8) != 0)
                ::_exit (1);

            [[maybe_unused]] const auto ready = ::write (told[1], "r", 1);
            const int client = ::accept (listener, nullptr, nullptr);
            char bytes[64];
            const auto got = client >= 0 ? ::read (client, bytes, sizeof (bytes)) : -1;
            [[maybe_unused]] const auto said = ::write (told[1], got > 0 ? "t" : "n", 1);
            ::_exit (0);
        }

        ::close (told[1]);
        char state = 0;
        ASSERT_EQ (::read (told[0], &state, 1), 1);
        ASSERT_EQ (state, 'r');

        InstanceHandOff later (in (folder));
        ASSERT_EQ (later.claim ({}), InstanceHandOff::Claim::taken);
        EXPECT_EQ (later.handOver ("--secret-arguments", 2000), InstanceHandOff::HandOver::noAnswer);

        ASSERT_EQ (::read (told[0], &state, 1), 1);
        EXPECT_EQ (state, 'n');
        ::close (told[0]);
        ::kill (stranger, SIGKILL);
        ::waitpid (stranger, nullptr, 0);
    }

    TEST_F (InstanceHandOffTest, APathTooLongForASocketRunsAlone)
    {
        const auto deep = folder.getChildFile (juce::String::repeatedString ("d", 120));
        InstanceHandOff only (in (deep));
        EXPECT_EQ (only.claim ({}), InstanceHandOff::Claim::unavailable);
    }
}
#endif

// The system's MIDI through the framework on a machine without an ALSA sequencer (no
// sound support in the kernel, as here and on many a server): nothing is listed, no port
// of the program's own is offered, nothing opens, and ALSA's complaint never reaches the
// console. The lab (tests/lab/) covers the machine that has one.

#include "bridge/JuceMidiDeviceSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace
{
    /** What the process writes to its standard error while this lives. */
    class CapturedStandardError
    {
    public:
        CapturedStandardError()
        {
            std::fflush (stderr);
            saved = ::dup (STDERR_FILENO);
            ::dup2 (::fileno (file.get()), STDERR_FILENO);
        }

        ~CapturedStandardError()   { restore(); }

        std::string text()
        {
            restore();
            std::string result;
            std::rewind (file.get());
            for (int c; (c = std::fgetc (file.get())) != EOF;)
                result += (char) c;
            return result;
        }

    private:
        void restore()
        {
            if (saved < 0)
                return;
            std::fflush (stderr);
            ::dup2 (saved, STDERR_FILENO);
            ::close (saved);
            saved = -1;
        }

        std::unique_ptr<FILE, decltype (&std::fclose)> file { std::tmpfile(), &std::fclose };
        int saved = -1;
    };

    TEST (JuceMidiDeviceSystemWithoutSequencer, ListsNothingOpensNothingAndStaysQuiet)
    {
        if (::access ("/dev/snd/seq", F_OK) == 0)
            GTEST_SKIP() << "this machine has an ALSA sequencer; the lab covers that case";

        JuceMidiDeviceSystem devices;
        CapturedStandardError captured;

        EXPECT_TRUE (devices.getOutputNames().isEmpty());
        EXPECT_EQ (devices.getOwnOutputName(), "");
        EXPECT_EQ (devices.openOutput ("Kalvetrix Connect"), nullptr);

        EXPECT_EQ (captured.text(), "");
    }
}

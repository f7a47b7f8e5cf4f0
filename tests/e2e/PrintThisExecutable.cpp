// Prints the file the program takes for its own executable (the one an autostart entry
// starts), for a test that starts this under another name from another folder. Given a
// path, it first waits (ten seconds at most) until that path exists, so the test can
// replace the executable on disk meanwhile, as a package upgrade does.
#include "platform/StartAtSignIn.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main (int argc, char** argv)
{
    if (argc > 1)
        for (int i = 0; i < 1000 && ! juce::File (argv[1]).exists(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

    std::puts (StartAtSignIn::getThisExecutable().getFullPathName().toRawUTF8());
    return 0;
}

#include "network/CommandRunner.h"

#include "network/ConsoleOutput.h"

#if ! JUCE_WINDOWS
 #include <spawn.h>
 #include <sys/wait.h>
 #include <thread>

 extern char** environ;
#endif

CommandResult runCommand (const juce::StringArray& arguments)
{
    juce::ChildProcess process;

    // A process that never started must not look like a success.
    if (arguments.isEmpty() || ! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { {}, CommandResult::failedToStart };

    juce::MemoryOutputStream bytes;

    const auto readWhatIsThere = [&]
    {
        char buffer[4096];

        for (;;)
        {
            const auto numRead = process.readProcessOutput (buffer, (int) sizeof (buffer));

            if (numRead <= 0)
                break;

            bytes.write (buffer, (size_t) numRead);
        }
    };

    readWhatIsThere();
    process.waitForProcessToFinish (-1);
    // On Windows the framework's reader gives up when it finds the pipe empty and then the
    // process gone, so what a process writes just before it exits can still be in the pipe.
    readWhatIsThere();

    CommandResult result;
    result.output = decodeConsoleOutput (bytes.getData(), bytes.getDataSize()).trimEnd();
    result.exitCode = (int) process.getExitCode();
    return result;
}

CommandResult runPowerShellCommand (const juce::String& command)
{
    // Without -NoProfile, whatever the user's profile prints (or its failure under the
    // execution policy) would open every result; nothing here may wait for input either.
    return runCommand ({ "PowerShell", "-NoProfile", "-NonInteractive", "-Command", command });
}

bool launchCommand (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

   #if JUCE_WINDOWS
    juce::ChildProcess process;
    return process.start (arguments, 0);
   #else
    std::vector<std::string> strings;
    std::vector<char*> argv;

    for (const auto& argument : arguments)
        strings.push_back (argument.toStdString());

    for (auto& s : strings)
        argv.push_back (s.data());

    argv.push_back (nullptr);

    pid_t pid = 0;

    if (posix_spawnp (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;

    // Reaped on a thread of its own so the program never waits for it, nor leaves a zombie.
    std::thread ([pid] { int status = 0; waitpid (pid, &status, 0); }).detach();
    return true;
   #endif
}

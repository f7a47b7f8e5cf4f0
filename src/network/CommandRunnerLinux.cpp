#include "network/CommandRunner.h"

#include "network/ConsoleOutput.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
    /** A null-terminated array of C strings for posix_spawnp (its argv or its
        environment), kept alive with the strings it points into.
    */
    struct CStringArray
    {
        explicit CStringArray (std::vector<std::string> stringsToUse)
            : strings (std::move (stringsToUse))
        {
            for (auto& s : strings)
                pointers.push_back (s.data());

            pointers.push_back (nullptr);
        }

        std::vector<std::string> strings;
        std::vector<char*> pointers;
    };

    std::vector<std::string> toStdStrings (const juce::StringArray& arguments)
    {
        std::vector<std::string> strings;

        for (const auto& argument : arguments)
            strings.push_back (argument.toStdString());

        return strings;
    }

    /** Spawn attributes for a child that leads a process group of its own (so it can be
        ended with everything it started) and starts with the default signal handling,
        whatever this program blocks or catches.
    */
    struct SpawnAttributes
    {
        SpawnAttributes()
        {
            posix_spawnattr_init (&attributes);
            posix_spawnattr_setpgroup (&attributes, 0);

            sigset_t none, defaults;
            sigemptyset (&none);
            sigemptyset (&defaults);

            for (const auto signal : { SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD })
                sigaddset (&defaults, signal);

            posix_spawnattr_setsigmask (&attributes, &none);
            posix_spawnattr_setsigdefault (&attributes, &defaults);
            posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        }

        ~SpawnAttributes() { posix_spawnattr_destroy (&attributes); }

        posix_spawnattr_t attributes;
    };

    /** Every run's children carry a mark of their own in the environment, which all they
        start inherits: what leaves the run's process group (a daemon that calls setsid)
        is still found by it at the run's end.
    */
    constexpr const char runMarkName[] = "TESSALINE_TOOL_RUN=";

    std::string newRunMark()
    {
        static std::atomic<unsigned> runs { 0 };
        return runMarkName + std::to_string (::getpid()) + "-" + std::to_string (++runs);
    }

    /** This program's environment with the run's mark in place of any other, byte for
        byte (a variable need not be UTF-8).
    */
    std::vector<std::string> environmentWith (const std::string& mark)
    {
        std::vector<std::string> variables;

        for (auto** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp (*variable, runMarkName, sizeof (runMarkName) - 1) != 0)
                variables.emplace_back (*variable);

        variables.push_back (mark);
        return variables;
    }

    bool environmentHolds (pid_t pid, const std::string& mark)
    {
        const auto path = "/proc/" + std::to_string (pid) + "/environ";
        const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);

        if (fd < 0)
            return false;   // gone, or another user's

        // The variables as NUL-terminated strings; 1 MB is far more than any tool's.
        std::string variables (1, '\0');
        char buffer[8192];
        ssize_t numRead = 0;

        while (variables.size() < 1024 * 1024 && (numRead = ::read (fd, buffer, sizeof (buffer))) > 0)
            variables.append (buffer, (size_t) numRead);

        ::close (fd);
        return variables.find ('\0' + mark + '\0') != std::string::npos;
    }

    /** Ends every process that carries the run's mark. */
    void endMarkedProcesses (const std::string& mark)
    {
        auto* proc = ::opendir ("/proc");

        if (proc == nullptr)
            return;

        const auto self = ::getpid();

        while (const auto* entry = ::readdir (proc))
        {
            char* end = nullptr;
            const auto pid = (pid_t) std::strtol (entry->d_name, &end, 10);

            if (pid > 0 && *end == '\0' && pid != self && environmentHolds (pid, mark))
                ::kill (pid, SIGKILL);
        }

        ::closedir (proc);
    }
}

CommandResult runCommand (const juce::StringArray& arguments, int timeoutMs)
{
    if (arguments.isEmpty())
        return { {}, CommandResult::failedToStart };

    int fds[2];

    if (::pipe2 (fds, O_CLOEXEC) != 0)
        return { {}, CommandResult::failedToStart };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2 (&actions, fds[1], 2);
    // Nothing else of this program's goes with it: a tool that inherited the OSC or the
    // discovery socket would hold the port after the program has let go of it.
    posix_spawn_file_actions_addclosefrom_np (&actions, 3);

    const CStringArray argv (toStdStrings (arguments));
    const SpawnAttributes spawn;
    const auto mark = newRunMark();
    const CStringArray environment (environmentWith (mark));
    pid_t pid = 0;
    const auto spawned = posix_spawnp (&pid, argv.pointers[0], &actions, &spawn.attributes, argv.pointers.data(),
                                       environment.pointers.data());

    posix_spawn_file_actions_destroy (&actions);
    ::close (fds[1]);

    if (spawned != 0)
    {
        ::close (fds[0]);
        return { {}, CommandResult::failedToStart };
    }

    juce::MemoryOutputStream bytes;
    const ToolRunLimit limit (timeoutMs);
    int endedBy = 0;   // 0, or the failure code of a run that was ended
    int status = 0;
    bool exited = false;
    bool pipeOpen = true;

    // Read until the program has exited and its output is drained. A program that has
    // exited but left something holding the pipe is not waited for: the group is ended.
    while (! exited || pipeOpen)
    {
        if ((endedBy = limit.getReasonToEnd()) != 0)
            break;

        if (bytes.getDataSize() > maxToolOutputBytes)
        {
            endedBy = CommandResult::tooMuchOutput;
            break;
        }

        if (pipeOpen)
        {
            pollfd readable { fds[0], POLLIN, 0 };

            if (::poll (&readable, 1, exited ? 0 : 50) > 0)
            {
                char buffer[4096];
                const auto numRead = ::read (fds[0], buffer, sizeof (buffer));

                if (numRead > 0)
                    bytes.write (buffer, (size_t) numRead);
                else if (numRead == 0 || errno != EINTR)
                    pipeOpen = false;

                continue;
            }

            if (exited)
                pipeOpen = false;   // drained; whatever still holds it is ended below
        }
        else
        {
            juce::Thread::sleep (20);
        }

        // Seen without being reaped: the leader's pid then names the group until the
        // group has been ended below, so no other process can be hit.
        siginfo_t info {};

        if (! exited && ::waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            exited = true;
    }

    ::close (fds[0]);
    ::killpg (pid, SIGKILL);
    ::waitpid (pid, &status, 0);
    endMarkedProcesses (mark);

    if (endedBy != 0)
        return { {}, endedBy };

    CommandResult result;
    result.output = decodeConsoleOutput (bytes.getData(), bytes.getDataSize()).trimEnd();
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    return result;
}

bool launchCommand (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

    const CStringArray argv (toStdStrings (arguments));
    const SpawnAttributes spawn;
    pid_t pid = 0;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addclosefrom_np (&actions, 3);
    const auto spawned = posix_spawnp (&pid, argv.pointers[0], &actions, &spawn.attributes, argv.pointers.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    if (spawned != 0)
        return false;

    // Reaped on a thread of its own so the program never waits for it, nor leaves a zombie.
    std::thread ([pid] { int status = 0; waitpid (pid, &status, 0); }).detach();
    return true;
}

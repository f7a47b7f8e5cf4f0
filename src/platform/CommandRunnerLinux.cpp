#include "platform/CommandRunner.h"

#include "platform/ConsoleOutput.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/prctl.h>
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
        enum class Group { ownGroup, parentsGroup };

        explicit SpawnAttributes (Group group = Group::ownGroup)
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
            posix_spawnattr_setflags (&attributes, (group == Group::ownGroup ? POSIX_SPAWN_SETPGROUP : 0)
                                                       | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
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

    /** The program's file as a run starts it: a name with a slash as it is, any other
        looked up on PATH as posix_spawnp would; empty when there is none to run.
    */
    std::string findExecutable (const std::string& name)
    {
        if (name.empty())
            return {};

        if (name.find ('/') != std::string::npos)
            return ::access (name.c_str(), X_OK) == 0 ? name : std::string();

        const auto* path = std::getenv ("PATH");
        std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";

        for (size_t start = 0; start <= folders.size();)
        {
            const auto end = std::min (folders.find (':', start), folders.size());
            const auto folder = folders.substr (start, end - start);
            const auto candidate = (folder.empty() ? std::string (".") : folder) + "/" + name;

            if (::access (candidate.c_str(), X_OK) == 0)
                return candidate;

            start = end + 1;
        }

        return {};
    }

    //==============================================================================
    // The keeper: a process of its own between this program and the tool, made with
    // fork and running only system calls and posix_spawn (this program has many threads). It is a
    // subreaper, so whatever the tool starts and leaves behind becomes its child, however
    // it hides (setsid, a cleared environment, a double fork); when the tool has exited,
    // or the keeper is asked to stop (SIGTERM, also sent by the system when the thread
    // that started it ends), it ends every one of them and exits with the tool's status.

    /** Writes "/proc/self/task/<pid>/children" into the buffer: no library call that may
        take a lock.
    */
    void childrenPath (char* buffer, pid_t pid)
    {
        const char prefix[] = "/proc/self/task/";
        char digits[24];
        int numDigits = 0;

        for (auto value = (unsigned long) pid; value > 0 || numDigits == 0; value /= 10)
            digits[numDigits++] = (char) ('0' + (int) (value % 10));

        auto* out = buffer;

        for (const auto* c = prefix; *c != '\0'; ++c)
            *out++ = *c;

        while (numDigits > 0)
            *out++ = digits[--numDigits];

        for (const auto* c = "/children"; *c != '\0'; ++c)
            *out++ = *c;

        *out = '\0';
    }

    /** Sends SIGKILL to every child the keeper has now. */
    void killKeepersChildren (const char* path)
    {
        const int fd = ::open (path, O_RDONLY | O_CLOEXEC);

        if (fd < 0)
            return;

        char buffer[4096];
        const auto numRead = ::read (fd, buffer, sizeof (buffer) - 1);
        ::close (fd);
        long pid = 0;

        for (ssize_t i = 0; i <= numRead; ++i)
        {
            if (i < numRead && buffer[i] >= '0' && buffer[i] <= '9')
            {
                pid = pid * 10 + (buffer[i] - '0');
            }
            else
            {
                if (pid > 0)
                    ::kill ((pid_t) pid, SIGKILL);

                pid = 0;
            }
        }
    }

    [[noreturn]] void runKeeper (const char* executable, char* const* argv, char* const* envp, pid_t parent,
                                 const posix_spawnattr_t* toolAttributes)
    {
        // The keeper takes its signals as they come, without a handler: SIGTERM (from this
        // program, or from the system when the thread that made the keeper is gone) and
        // SIGCHLD are blocked and waited for. Everything else is as a tool expects.
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        sigemptyset (&defaults.sa_mask);

        for (const auto signal : { SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD })
            ::sigaction (signal, &defaults, nullptr);

        sigset_t waitedFor;
        sigemptyset (&waitedFor);
        sigaddset (&waitedFor, SIGTERM);
        sigaddset (&waitedFor, SIGCHLD);
        ::sigprocmask (SIG_SETMASK, &waitedFor, nullptr);

        ::prctl (PR_SET_CHILD_SUBREAPER, 1);
        ::prctl (PR_SET_PDEATHSIG, SIGTERM);

        if (::getppid() != parent)
            ::_exit (128 + SIGTERM);

        // Not fork: in a child of a program with many threads, fork's handlers may wait
        // for a lock that another thread held at the first fork. posix_spawn runs none.
        pid_t tool = -1;

        if (::posix_spawn (&tool, executable, nullptr, toolAttributes, argv, envp) != 0)
            tool = -1;

        char path[64];
        childrenPath (path, ::getpid());
        int exitCode = tool < 0 ? 127 : -1;
        bool asked = tool < 0;

        for (;;)
        {
            // Everything that has ended is reaped; with none left the keeper is done.
            for (;;)
            {
                int status = 0;
                const auto reaped = ::waitpid (-1, &status, WNOHANG);

                if (reaped == tool && tool > 0)
                    exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);

                if (reaped > 0)
                    continue;

                if (reaped < 0 && errno == EINTR)
                    continue;

                if (reaped < 0)
                    ::_exit (exitCode >= 0 ? exitCode : 128 + SIGTERM);

                break;   // children left, none ended yet
            }

            // Once the tool has exited, or the keeper is asked to stop, what is left goes.
            if (asked || exitCode >= 0)
                killKeepersChildren (path);

            siginfo_t info {};

            if (::sigwaitinfo (&waitedFor, &info) == SIGTERM)
                asked = true;
        }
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

    const CStringArray argv (toStdStrings (arguments));
    const auto executable = findExecutable (argv.strings.front());
    const auto mark = newRunMark();
    const CStringArray environment (environmentWith (mark));
    const int nullInput = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);

    if (executable.empty() || nullInput < 0)
    {
        if (nullInput >= 0)
            ::close (nullInput);

        ::close (fds[0]);
        ::close (fds[1]);
        return { {}, CommandResult::failedToStart };
    }

    // Everything the keeper needs is made before the fork: after it, only system calls.
    // The tool starts in the keeper's process group, with the default signal handling.
    const SpawnAttributes toolSpawn (SpawnAttributes::Group::parentsGroup);
    const auto parent = ::getpid();

    // SIGTERM is blocked across the fork, so one sent to the keeper before it has set up
    // waits for it instead of meeting this program's own handler there.
    sigset_t termOnly, previousMask;
    sigemptyset (&termOnly);
    sigaddset (&termOnly, SIGTERM);
    ::pthread_sigmask (SIG_BLOCK, &termOnly, &previousMask);
    const auto pid = ::fork();

    if (pid == 0)
    {
        // A process group of its own, so the run can still be ended whole if the keeper
        // cannot end it. Nothing else of this program's goes with it: a tool that
        // inherited the OSC or the discovery socket would hold the port after the program
        // has let go of it.
        ::setpgid (0, 0);
        ::dup2 (nullInput, 0);
        ::dup2 (fds[1], 1);
        ::dup2 (fds[1], 2);
        ::close_range (3, ~0U, 0);
        runKeeper (executable.c_str(), argv.pointers.data(), environment.pointers.data(), parent, &toolSpawn.attributes);
    }

    ::pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
    ::close (nullInput);
    ::close (fds[1]);

    if (pid < 0)
    {
        ::close (fds[0]);
        return { {}, CommandResult::failedToStart };
    }

    // Also here: whichever runs first, the group exists before it is ended.
    ::setpgid (pid, pid);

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

    // A run ended early: the keeper ends what the tool started, given a moment; then the
    // group goes as a whole, and whatever carries the run's mark.
    if (! exited)
    {
        ::kill (pid, SIGTERM);
        siginfo_t info {};

        for (int i = 0; i < 200; ++i)
        {
            info.si_pid = 0;

            if (::waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                break;

            juce::Thread::sleep (10);
        }
    }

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

#include "platform/CommandRunner.h"

#include "platform/ConsoleOutput.h"

#include <windows.h>

#include <vector>

namespace
{
    /** One argument as the C runtime and CommandLineToArgvW read it back: quoted when it
        holds a blank, a tab or a quote (or is empty), with inner quotes and the
        backslashes before them escaped.
    */
    juce::String quoteArgument (const juce::String& argument)
    {
        if (argument.isNotEmpty() && ! argument.containsAnyOf (" \t\n\v\""))
            return argument;

        juce::String quoted ("\"");
        int backslashes = 0;

        for (auto p = argument.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c == '\\')
            {
                ++backslashes;
                continue;
            }

            quoted << juce::String::repeatedString ("\\", c == '"' ? backslashes * 2 + 1 : backslashes);
            quoted << juce::String::charToString (c);
            backslashes = 0;
        }

        return quoted + juce::String::repeatedString ("\\", backslashes * 2) + "\"";
    }

    juce::String makeCommandLine (const juce::StringArray& arguments)
    {
        juce::StringArray quoted;

        for (const auto& argument : arguments)
            quoted.add (quoteArgument (argument));

        return quoted.joinIntoString (" ");
    }

    struct Handle
    {
        HANDLE h = nullptr;
        ~Handle() { reset(); }
        void reset() { if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle (h); h = nullptr; }
    };

    /** A job that ends every process in it when it is closed: the program run and
        whatever it started.
    */
    HANDLE createKillOnCloseJob()
    {
        auto job = CreateJobObjectW (nullptr, nullptr);

        if (job == nullptr)
            return nullptr;

        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject (job, JobObjectExtendedLimitInformation, &limits, sizeof (limits));
        return job;
    }

    bool readAvailable (HANDLE pipe, juce::MemoryOutputStream& bytes, bool& pipeOpen)
    {
        DWORD available = 0;

        if (! PeekNamedPipe (pipe, nullptr, 0, nullptr, &available, nullptr))
        {
            pipeOpen = false;   // every writer has closed it
            return false;
        }

        if (available == 0)
            return false;

        char buffer[4096];
        DWORD numRead = 0;

        if (! ReadFile (pipe, buffer, (DWORD) juce::jmin ((DWORD) sizeof (buffer), available), &numRead, nullptr))
        {
            pipeOpen = false;
            return false;
        }

        bytes.write (buffer, numRead);
        return numRead > 0;
    }
}

CommandResult runCommand (const juce::StringArray& arguments, int timeoutMs)
{
    if (arguments.isEmpty())
        return { {}, CommandResult::failedToStart };

    SECURITY_ATTRIBUTES inheritable { sizeof (SECURITY_ATTRIBUTES), nullptr, TRUE };
    Handle readPipe, writePipe, input;

    if (! CreatePipe (&readPipe.h, &writePipe.h, &inheritable, 0))
        return { {}, CommandResult::failedToStart };

    SetHandleInformation (readPipe.h, HANDLE_FLAG_INHERIT, 0);
    input.h = CreateFileW (L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);

    STARTUPINFOEXW startup {};
    startup.StartupInfo.cb = sizeof (startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.h;
    startup.StartupInfo.hStdOutput = writePipe.h;
    startup.StartupInfo.hStdError = writePipe.h;

    // Only these handles go with it: a tool that inherited the OSC or the discovery
    // socket (sockets are inheritable by default) would hold the port after the program
    // has let go of it.
    HANDLE inherited[] = { input.h, writePipe.h };
    SIZE_T attributesSize = 0;
    InitializeProcThreadAttributeList (nullptr, 1, 0, &attributesSize);
    std::vector<char> attributesStorage (attributesSize);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST> (attributesStorage.data());
    auto flags = (DWORD) (CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT);

    const auto attributesMade = attributesSize > 0 && InitializeProcThreadAttributeList (attributes, 1, 0, &attributesSize);

    if (attributesMade)
    {
        if (UpdateProcThreadAttribute (attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                       sizeof (inherited), nullptr, nullptr))
        {
            startup.lpAttributeList = attributes;
            startup.StartupInfo.cb = sizeof (STARTUPINFOEXW);
            flags |= EXTENDED_STARTUPINFO_PRESENT;
        }
    }

    auto commandLine = makeCommandLine (arguments);
    std::wstring commandLineText (commandLine.toWideCharPointer());
    PROCESS_INFORMATION info {};

    // Started suspended, so it is in the job before it can start anything of its own.
    const auto created = CreateProcessW (nullptr, commandLineText.data(), nullptr, nullptr, TRUE, flags,
                                         nullptr, nullptr, &startup.StartupInfo, &info);

    if (attributesMade)
        DeleteProcThreadAttributeList (attributes);

    if (! created)
        return { {}, CommandResult::failedToStart };

    Handle process, thread, job;
    process.h = info.hProcess;
    thread.h = info.hThread;
    job.h = createKillOnCloseJob();

    if (job.h != nullptr && ! AssignProcessToJobObject (job.h, process.h))
        job.reset();   // then only the program itself can be ended

    ResumeThread (thread.h);
    thread.reset();
    writePipe.reset();
    input.reset();

    juce::MemoryOutputStream bytes;
    const ToolRunLimit limit (timeoutMs);
    int endedBy = 0;
    bool pipeOpen = true;

    for (;;)
    {
        if ((endedBy = limit.getReasonToEnd()) != 0)
            break;

        if (bytes.getDataSize() > maxToolOutputBytes)
        {
            endedBy = CommandResult::tooMuchOutput;
            break;
        }

        if (pipeOpen && readAvailable (readPipe.h, bytes, pipeOpen))
            continue;

        // What a program writes just before it exits can still be in the pipe: drained
        // once more after the exit is seen.
        if (WaitForSingleObject (process.h, pipeOpen ? 20 : 50) == WAIT_OBJECT_0)
        {
            while (pipeOpen && bytes.getDataSize() <= maxToolOutputBytes && readAvailable (readPipe.h, bytes, pipeOpen)) {}

            if (bytes.getDataSize() > maxToolOutputBytes)
                endedBy = CommandResult::tooMuchOutput;

            break;
        }
    }

    // Whatever the program left running, or all of it when it was ended.
    if (job.h != nullptr)
        TerminateJobObject (job.h, 1);
    else if (endedBy != 0)
        TerminateProcess (process.h, 1);


    WaitForSingleObject (process.h, 2000);

    if (endedBy != 0)
        return { {}, endedBy };

    DWORD exitCode = 0;
    GetExitCodeProcess (process.h, &exitCode);

    CommandResult result;
    result.output = decodeConsoleOutput (bytes.getData(), bytes.getDataSize()).trimEnd();
    result.exitCode = (int) exitCode;
    return result;
}

bool launchCommand (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

    juce::ChildProcess process;
    return process.start (arguments, 0);
}

#pragma once

#include <juce_core/juce_core.h>

/** What a finished child process printed (standard output and standard error as one
    stream, trailing white space removed) and how it ended.
*/
struct CommandResult
{
    juce::String output;
    int exitCode = 0;   // 0 means success

    /** The exit code reported when the program could not be started at all. */
    static constexpr int failedToStart = -1;
    /** The exit code reported when the run took longer than it was given and was ended. */
    static constexpr int timedOut = -2;
    /** The exit code reported when the run was ended because its thread was asked to stop. */
    static constexpr int stopped = -3;
    /** The exit code reported when the program printed more than maxToolOutputBytes and
        was ended: no answer of a tool this program asks is anywhere near that long.
    */
    static constexpr int tooMuchOutput = -4;
};

/** The most a tool's run may print. */
constexpr size_t maxToolOutputBytes = 1024 * 1024;

/** How long a system tool may take before it is ended: a question (a state, a name, the
    firewall), and a change that waits for Windows (starting or stopping the hotspot).
*/
constexpr int toolQueryTimeoutMs = 20000;
constexpr int toolChangeTimeoutMs = 60000;

/** Runs a program with exactly these arguments (the first names the program, found by
    the usual program search) and waits for it to finish. No shell is put in between,
    so nothing in an argument is ever interpreted.

    The program and everything it starts are ended when the run takes longer than
    timeoutMs, when the calling thread (or thread-pool job) is asked to stop, or when it
    prints more than maxToolOutputBytes; the run then fails with CommandResult::timedOut,
    CommandResult::stopped or CommandResult::tooMuchOutput. Nothing the program started
    outlives the run, not even a process that left its process group or session.
*/
CommandResult runCommand (const juce::StringArray& arguments, int timeoutMs = toolQueryTimeoutMs);

/** Runs a PowerShell command (which may span several CR LF lines and contain double
    quotes) as the single argument after -Command, as runCommand does.
*/
CommandResult runPowerShellCommand (const juce::String& command, int timeoutMs = toolQueryTimeoutMs);

/** Starts a program with these arguments without waiting for it; false if it could not
    be started.
*/
bool launchCommand (const juce::StringArray& arguments);

/** When a run of a tool must be ended: past its time-out, or once the thread (or the
    thread-pool job) running it has been asked to stop. The platforms' runCommand ask it
    between their short waits for output.
*/
class ToolRunLimit
{
public:
    explicit ToolRunLimit (int timeoutMs);

    /** 0 while the run may go on, else CommandResult::timedOut or CommandResult::stopped. */
    int getReasonToEnd() const;

private:
    double deadline;
};

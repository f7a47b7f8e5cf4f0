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
};

/** Runs a program with exactly these arguments (the first names the program, found by
    the usual program search) and waits for it to finish. No shell is put in between,
    so nothing in an argument is ever interpreted.
*/
CommandResult runCommand (const juce::StringArray& arguments);

/** Runs a PowerShell command (which may span several CR LF lines and contain double
    quotes) as the single argument after -Command, and waits for it to finish.
*/
CommandResult runPowerShellCommand (const juce::String& command);

/** Starts a program with these arguments without waiting for it; false if it could not
    be started.
*/
bool launchCommand (const juce::StringArray& arguments);

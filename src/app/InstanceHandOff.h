#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Keeps the program to one running copy per user. The first copy to start holds a claim
    for as long as it runs and hears every later start; a later start hands its command
    line to it and ends.

    On Windows the framework does all of it (a named mutex, then WM_COPYDATA to the first
    copy's message window, heard as anotherInstanceStarted), and this class claims nothing.
    On Linux the framework's lock is one file in /var/tmp shared by every user of the
    machine, and its broadcast is empty, so this class does the job: a lock on a file in
    the user's runtime folder, released by the system when its holder ends however it
    ends (a killed copy leaves nothing that stops the next start), and a local socket
    beside it that only the same user may speak to.
*/
class InstanceHandOff
{
public:
    /** Called on a thread of this object's own, with the command line of a later start. */
    using AnotherStart = std::function<void (const juce::String& commandLine)>;

    /** True where the framework's own lock and hand-over are used (Windows). Lets the
        copy already running take the foreground when a later start hands over to it,
        as the system allows only when the starting process permits it.
    */
    static bool frameworkHandsOver();

    /** The folder that holds the claim: the user's runtime folder ($XDG_RUNTIME_DIR),
        or the given fallback (the settings folder) where there is none.
    */
    static juce::File chooseFolder (const juce::File& fallback);

    explicit InstanceHandOff (juce::File folder);
    ~InstanceHandOff();

    enum class Claim
    {
        first,        // this copy runs; later starts are heard
        taken,        // another copy holds the claim
        unavailable   // no claim could be made (an unwritable folder, too long a path): run alone
    };

    /** Tries to become the first copy; on success, starts hearing later starts. */
    Claim claim (AnotherStart onAnotherStart);

    /** For a later start: gives the command line to the copy that holds the claim, waiting
        up to timeoutMs for it to listen (it may be starting too). False if it never did.
    */
    bool handOver (const juce::String& commandLine, int timeoutMs);

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (InstanceHandOff)
};

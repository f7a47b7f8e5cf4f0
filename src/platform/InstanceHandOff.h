#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Keeps the program to one running copy per user. The first copy to start holds a claim
    for as long as it runs and hears every later start; a later start hands its command
    line to it and ends.

    On Windows the framework's own pieces do it (a named mutex, then WM_COPYDATA to the
    first copy's message window, heard as anotherInstanceStarted), which answerStart
    drives; this class claims nothing of its own there.
    On Linux the framework's lock is one file in /var/tmp shared by every user of the
    machine, and its broadcast is empty, so this class does the job: a lock on a file in
    a folder only this user can write to, released by the system when its holder ends
    however it ends (a killed copy leaves nothing that stops the next start), and a local
    socket beside it over which both ends check that they belong to the same user.

    A copy that begins to quit says so to every later start from then on, and keeps the
    claim until it has ended: a start right after a quit waits for the old copy to be gone
    (its settings saved) and then runs, instead of handing over to a copy that is ending.
*/
class InstanceHandOff
{
public:
    /** Called on the message thread with the command line of a later start; false when
        this copy is ending and takes nothing (the later start is told so, and waits).
    */
    using AnotherStart = std::function<bool (const juce::String& commandLine)>;

    /** What became of a start. */
    struct Answer
    {
        enum class Outcome
        {
            run,          // this copy runs: it holds the claim (or none can be held anywhere)
            handedOver,   // nothing left to do: the running copy took the command line,
                          // or, asked to quit, has ended (or none was running)
            failed        // this start ends without running or being heard (failure says why)
        };

        enum class Failure
        {
            none,
            cannotTell,      // asked to quit, but no folder can hold a claim: copies cannot meet
            noAnswer,        // a copy holds the claim but took nothing in time
            stillRunning,    // the copy asked to quit did not end in time
            keptStarting     // other copies kept starting and quitting, round after round
        };

        Outcome outcome = Outcome::run;
        Failure failure = Failure::none;
    };

    /** How long a later start waits for the first copy to take its hand-over (a stopped
        or hung copy never does), and for a copy that is quitting to end.
    */
    static constexpr int handOverTimeoutMs = 5000;
    static constexpr int endTimeoutMs = 10000;

    /** A start's claim, and what became of the start. */
    struct Start
    {
        std::unique_ptr<InstanceHandOff> claim;   // held while this copy runs; null where none is made
        Answer answer;
    };

    /** Decides a start once, in one call: it becomes the running copy (and hears later
        starts through onAnotherStart), or hands its command line to the copy that runs.
        asksToQuit: the command line asks the running copy to quit; it is waited for, so
        that what starts next finds it gone and its settings saved. A copy that is ending
        is waited for too, and the claim tried again (starts made together during a quit
        each meet the one that runs next). settingsFolder: where the claim is made when
        the user has no runtime folder. Call it on the message thread, before any window.
    */
    static Start answerStart (const juce::File& settingsFolder, const juce::String& commandLine, bool asksToQuit,
                              AnotherStart onAnotherStart);

    /** The folders that may hold the claim, in the order they are tried: the user's
        runtime folder ($XDG_RUNTIME_DIR) where there is one, then the given fallback (the
        settings folder). A folder is passed over when the claim cannot be made there
        (unwritable, writable by others, too long a path for a socket, something other
        than an ordinary file of this user at the lock's name), so every copy passes over
        the same ones and meets at the same claim.
    */
    static juce::Array<juce::File> chooseFolders (const juce::File& fallback);

    /** A later start's bytes as the running copy reads them: strictly decoded UTF-8,
        every malformed byte and every zero byte (no command line holds one) made U+FFFD.
    */
    static juce::String decodeCommandLine (const char* data, size_t size);

    explicit InstanceHandOff (juce::Array<juce::File> candidateFolders);
    ~InstanceHandOff();

    enum class Claim
    {
        first,        // this copy runs; later starts are heard
        taken,        // another copy holds the claim
        unavailable   // no folder could hold a claim: run alone
    };

    /** Tries to become the first copy; on success, starts hearing later starts. */
    Claim claim (AnotherStart onAnotherStart);

    enum class HandOver
    {
        heard,      // the running copy took the command line
        ending,     // the running copy is quitting and took nothing; its claim goes soon
        noAnswer    // nobody took it in time (a copy that is stopped or hung), or a
                    // process of another user listens at the socket's name
    };

    /** For a later start, after claim said taken: gives the command line to the copy that
        holds the claim, waiting up to timeoutMs in all (it may be starting too, or busy).
    */
    HandOver handOver (const juce::String& commandLine, int timeoutMs);

    /** For a later start: waits up to timeoutMs for the copy that held the claim when
        claim said taken to be gone: the claim released, or taken by another copy since.
        True once it is (claim may then be tried again).
    */
    bool waitForRelease (int timeoutMs);

    /** Call on the message thread once this copy begins to quit: from then on later
        starts are told it is ending. The claim itself is held until this object goes.
    */
    void stopHearing();

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (InstanceHandOff)
};

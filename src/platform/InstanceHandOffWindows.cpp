#include "platform/InstanceHandOff.h"

#include "common/Constants.h"

#include <juce_events/juce_events.h>

#include <windows.h>

// The framework's mutex and WM_COPYDATA broadcast carry the hand-over here; a Windows
// copy never makes a claim of its own.
struct InstanceHandOff::Pimpl {};

InstanceHandOff::Start InstanceHandOff::answerStart (const juce::File&, const juce::String&, bool asksToQuit, AnotherStart)
{
    using Outcome = Answer::Outcome;
    Start start;

    // The copy handed over to may take the foreground: Windows allows that only when the
    // process the user started last permits it.
    AllowSetForegroundWindow (ASFW_ANY);

    // The framework's claim: its mutex, taken for good by the first copy; a later start
    // broadcasts its command line, which the first copy hears as anotherInstanceStarted.
    auto* app = juce::JUCEApplicationBase::getInstance();

    if (app == nullptr || ! app->sendCommandLineToPreexistingInstance())
    {
        // Asked to quit with no copy running: nothing to do.
        start.answer = { asksToQuit ? Outcome::handedOver : Outcome::run, Answer::Failure::none };
        return start;
    }

    // A start that asked the running copy to quit returns once that copy has ended, so a
    // start right after it runs.
    if (asksToQuit && ! InstanceHandOff ({}).waitForRelease (endTimeoutMs))
    {
        start.answer = { Outcome::failed, Answer::Failure::stillRunning };
        return start;
    }

    start.answer = { Outcome::handedOver, Answer::Failure::none };
    return start;
}

juce::Array<juce::File> InstanceHandOff::chooseFolders (const juce::File& fallback)   { return { fallback }; }

InstanceHandOff::InstanceHandOff (juce::Array<juce::File>) {}
InstanceHandOff::~InstanceHandOff() = default;

InstanceHandOff::Claim InstanceHandOff::claim (AnotherStart)                       { return Claim::first; }
InstanceHandOff::HandOver InstanceHandOff::handOver (const juce::String&, int)     { return HandOver::noAnswer; }

bool InstanceHandOff::waitForRelease (int timeoutMs)
{
    // The framework's own claim: a mutex named after the program, held by the running
    // copy until its application object is gone (its settings saved by then), and
    // released by the system if it dies.
    juce::InterProcessLock frameworkClaim ("juceAppLock_" + applicationName);

    if (! frameworkClaim.enter (timeoutMs))
        return false;

    frameworkClaim.exit();
    return true;
}

void InstanceHandOff::stopHearing()                                                {}

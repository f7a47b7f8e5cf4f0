#include "platform/InstanceHandOff.h"

#include "common/Constants.h"

#include <windows.h>

// The framework's mutex and WM_COPYDATA broadcast carry the hand-over here; a Windows
// copy never makes a claim of its own.
struct InstanceHandOff::Pimpl {};

bool InstanceHandOff::frameworkHandsOver()
{
    return true;
}

void InstanceHandOff::letRunningCopyComeToFront()
{
    AllowSetForegroundWindow (ASFW_ANY);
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

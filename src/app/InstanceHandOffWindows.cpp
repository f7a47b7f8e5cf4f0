#include "app/InstanceHandOff.h"

#include <windows.h>

// The framework's mutex and WM_COPYDATA broadcast carry the hand-over here; a Windows
// copy never makes a claim of its own.
struct InstanceHandOff::Pimpl {};

bool InstanceHandOff::frameworkHandsOver()
{
    // A process may bring its window to the front only when the one the user started
    // last lets it; the later start is that process.
    AllowSetForegroundWindow (ASFW_ANY);
    return true;
}

juce::File InstanceHandOff::chooseFolder (const juce::File& fallback)   { return fallback; }

InstanceHandOff::InstanceHandOff (juce::File) {}
InstanceHandOff::~InstanceHandOff() = default;

InstanceHandOff::Claim InstanceHandOff::claim (AnotherStart)            { return Claim::first; }
bool InstanceHandOff::handOver (const juce::String&, int)               { return false; }

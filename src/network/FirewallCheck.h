#pragma once

#include "platform/ToolWorker.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

/** Looks, on Windows, for the two usual reasons why nothing from the headset arrives while
    the program says "Listening On": the network is Public (Windows Defender Firewall
    blocks inbound traffic there by default), or no enabled inbound firewall rule lets
    this program receive UDP. Both are read through PowerShell, on a thread of its own;
    the findings reach the message thread when the answer is in.

    A check that fails (PowerShell missing, a cmdlet refused, output cut short) gives no
    notes at all: a false warning would send the user chasing a problem they do not have.
*/
class FirewallCheck
{
public:
    /** What the check found; nothing found is all false. */
    struct Findings
    {
        bool publicNetwork = false;
        juce::String publicNetworkName;   // the Public network's name, if it has one
        bool noAllowingRule = false;

        bool operator== (const Findings& other) const
        {
            return publicNetwork == other.publicNetwork && publicNetworkName == other.publicNetworkName
                && noAllowingRule == other.noAllowingRule;
        }
    };

    /** onFindings runs on the message thread with what each check that completes found. */
    explicit FirewallCheck (std::function<void (const Findings&)> onFindings);
    ~FirewallCheck();

    /** Starts a check of the program at this path on the worker; a check still running
        is left to finish, and only the newest one's answer is delivered.
    */
    void start (const juce::File& program);

    /** The PowerShell command that reports the connected networks, whether the firewall
        is on for each, and every firewall rule naming the program. The path travels as
        Base64, so no character in it can end the string it sits in.
    */
    static juce::String makeCommand (const juce::File& program);

    /** Reads the command's output; nothing if it is not a complete report. */
    static std::optional<Findings> readReport (const juce::String& output);

    /** Runs the command and reads the report; nothing if the check failed. */
    static std::optional<Findings> check (const juce::File& program);

private:
    std::function<void (const Findings&)> onFindings;
    ToolWorker worker;
    JUCE_DECLARE_NON_COPYABLE (FirewallCheck)
};

#pragma once

#include "engine/BridgeState.h"

/** What the firewall check found, as the connection instructions say it: one paragraph
    each, and nothing when it found nothing.
*/
juce::StringArray describeFirewallFindings (const BridgeState::FirewallFindings& findings);

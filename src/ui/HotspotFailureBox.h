#pragma once

#include "engine/BridgeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The warning shown when switching the hotspot fails: what Windows (or NetworkManager)
    said, in a plain sentence that names what the user can do, then the general advice
    for that system; "OK", or "Contact Support".
*/
juce::MessageBoxOptions createHotspotFailureBoxOptions (HotspotRefusal refusal = HotspotRefusal::failed,
                                                        HotspotBackend backend = HotspotBackend::windowsPowerShell);

/** The sentence that opens the box for this refusal; empty when there is nothing more
    to say than the general advice.
*/
juce::String describeHotspotRefusal (HotspotRefusal refusal,
                                     HotspotBackend backend = HotspotBackend::windowsPowerShell);

/** What the box does when closed with the button of that index (1: the support page). */
void hotspotFailureBoxClosed (int buttonIndex, const std::function<void (const juce::URL&)>& openWebPage);

/** Shows the box without waiting for it to close. */
void showHotspotFailureBox (HotspotRefusal refusal, HotspotBackend backend);

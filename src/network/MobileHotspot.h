#pragma once

#include "network/HotspotBackend.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Shows the warning for a failed hotspot switch, without waiting for it to close. */
void showHotspotFailureBox();

/** True when the hotspot runs: on Windows the status script printed exactly "On"; with
    NetworkManager a Wi-Fi connection is active in access-point mode.
*/
bool isMobileHotspotOn (HotspotBackend backend = getPlatformHotspotBackend());

/** Switches the hotspot; true on success. On failure `reportFailure` runs first (by
    default the warning box, shown without waiting) and false is returned.
*/
bool setMobileHotspot (bool shouldBeOn,
                       HotspotBackend backend = getPlatformHotspotBackend(),
                       const std::function<void()>& reportFailure = [] { showHotspotFailureBox(); });

/** Opens the system's hotspot settings; nothing is reported back. */
void openMobileHotspotSettings (HotspotBackend backend = getPlatformHotspotBackend());

/** The hotspot's network name, or empty when it cannot be read. */
juce::String getMobileHotspotSsid (HotspotBackend backend = getPlatformHotspotBackend());

/** The warning shown when switching the hotspot fails: "OK", or "Contact Support". */
juce::MessageBoxOptions createHotspotFailureBoxOptions();

/** What the box does when closed with the button of that index (1: the support page). */
void hotspotFailureBoxClosed (int buttonIndex, const std::function<void (const juce::URL&)>& openWebPage);

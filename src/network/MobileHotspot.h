#pragma once

#include "network/HotspotBackend.h"

#include <juce_core/juce_core.h>

/** Why switching the hotspot did not succeed. The names after `failed` are Windows' own
    answers (TetheringOperationStatus) to a start or stop.
*/
enum class HotspotRefusal
{
    none,                   // it succeeded
    failed,                 // the tool failed, or gave no answer this program knows
    timedOut,               // the tool did not finish within toolChangeTimeoutMs
    noConnectionProfile,    // nothing to share: no connection to the internet at all
    unknown,
    mobileBroadbandDeviceOff,
    wifiDeviceOff,
    entitlementCheckTimeout,
    entitlementCheckFailure,
    operationInProgress,
    bluetoothDeviceOff,
    networkLimitedConnectivity,
    powerShellMissing,      // the tool that switches it is not there to run
    nmcliMissing,
    networkManagerNotRunning
};

/** True when the hotspot runs: on Windows the status script printed exactly "On"; with
    NetworkManager a Wi-Fi connection is active in access-point mode. Blocks while the
    tool runs (toolQueryTimeoutMs at most).
*/
bool isMobileHotspotOn (HotspotBackend backend = getPlatformHotspotBackend());

/** Switches the hotspot and says whether Windows (or NetworkManager) did it. On Windows
    only Windows' own "Success" counts. NetworkManager is asked for a 2.4 GHz hotspot
    first, then, if that fails, for one on the band it picks itself. Blocks while the
    tools run (toolChangeTimeoutMs at most, in all).
*/
HotspotRefusal switchMobileHotspot (bool shouldBeOn, HotspotBackend backend = getPlatformHotspotBackend());

/** What Windows answered to a start or stop, read from what the script printed (the
    operation result object, as PowerShell formats it as a table or a list).
*/
HotspotRefusal readTetheringResult (const juce::String& output);

/** Opens the system's hotspot settings without waiting for anything; false when no
    settings program could be started (on Linux: neither nm-connection-editor nor the
    Wi-Fi page of GNOME's or KDE's settings is installed).
*/
bool openMobileHotspotSettings (HotspotBackend backend = getPlatformHotspotBackend());

/** The hotspot's network name, or empty when it cannot be read. Blocks while the tool runs. */
juce::String getMobileHotspotSsid (HotspotBackend backend = getPlatformHotspotBackend());

/** The hotspot's network name and password (on Windows from the tethering manager's
    access point configuration), each empty when it cannot be read. Blocks while the tool
    runs.
*/
struct HotspotAccessPoint
{
    juce::String ssid, passphrase;
};

HotspotAccessPoint readMobileHotspotAccessPoint (HotspotBackend backend = getPlatformHotspotBackend());

/** What a start or stop script's run begins with: when this computer has no connection
    profile at all, PowerShell would only fail inside the script; this says so instead,
    by printing noConnectionProfileMarker.
*/
extern const char* const noConnectionProfileGuard;
extern const char* const noConnectionProfileMarker;

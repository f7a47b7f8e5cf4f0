/*
 * Selects NetworkManager as the hotspot backend for builds using this implementation.
 */
#include "network/HotspotBackend.h"

HotspotBackend getPlatformHotspotBackend()
{
    return HotspotBackend::networkManager;
}

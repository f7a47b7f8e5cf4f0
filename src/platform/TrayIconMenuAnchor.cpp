/*
 * Shows the window before grabbing the focus, which a component must be showing to take.
 */
#include "platform/TrayIconMenuAnchor.h"

TrayIconMenuAnchor::TrayIconMenuAnchor()
{
    setWantsKeyboardFocus (true);
    setBounds (-100, -100, 1, 1);
    addToDesktop (juce::ComponentPeer::windowIsTemporary);
    setVisible (true);
    grabKeyboardFocus();
}

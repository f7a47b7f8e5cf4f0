#pragma once

namespace juce { class Component; }

/** Whether the desktop has a place for the program's icon: the notification area, always
    there on Windows; on Linux, a system tray that has claimed the screen's tray selection
    (a bare X server or a desktop without a tray has none). Asked each time, as a panel can
    come and go while the program runs.
*/
bool isSystemTrayAvailable();

/** Whether the tray icon can show a balloon notice (Windows); elsewhere the framework's
    tray icon shows none.
*/
bool systemTrayShowsBalloons();

/** Puts the tray icon's own window where the program needs it. On Windows that window
    is never shown, but the framework ties every window that lies on a display to that
    display's vertical-blank thread, which then wakes the message thread 60 times a
    second: the icon's window is moved off every display. Elsewhere the tray places it.
*/
void placeTrayIconWindow (juce::Component& trayIcon);

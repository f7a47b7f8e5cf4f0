#pragma once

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

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's commands, performed by the main window and listed in the menus. */
namespace CommandIDs
{
    enum : juce::CommandID
    {
        about            = 1,
        getSupport       = 2,
        openCrashReports = 3,  // only where the system keeps crash reports (Windows)
        startAtSignIn    = 4,  // a tick: start the program when the user signs in
        releaseHeldNotes = 5,  // a note off for every note left on
        sendTestNote     = 6   // middle C for half a second on every open output
    };
}

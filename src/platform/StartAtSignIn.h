#pragma once

#include <juce_core/juce_core.h>

/** Starting the program when the user signs in, switched on and off by the user: on
    Windows the user's Run value (HKCU\Software\Microsoft\Windows\CurrentVersion\Run,
    named after the program), on Linux an XDG autostart entry
    ($XDG_CONFIG_HOME/autostart, ~/.config/autostart by default). Either starts the given
    executable with hiddenArgument, so the program starts in the notification area.
*/
namespace StartAtSignIn
{
    /** The argument of a start at sign-in: the window stays hidden where a tray shows
        the icon.
    */
    constexpr const char* hiddenArgument = "--hidden";

    /** The running program's own executable as the system knows it. Not the framework's
        currentExecutableFile, which on Linux joins the working folder and the name the
        program was started by: started as "tessaline" from a menu or a shell's PATH,
        that names a file that does not exist.
    */
    juce::File getThisExecutable();

    /** The menu item's text ("Start with Windows" on Windows). */
    juce::String getMenuText();

    /** Whether the program starts at sign-in, from this executable. */
    bool isOn (const juce::File& executable);

    /** Writes or removes the start; false if that could not be done. */
    bool setOn (bool shouldBeOn, const juce::File& executable);
}

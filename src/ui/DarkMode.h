#pragma once

/** Whether the program shows its dark scheme. Everything in the program that depends on
    the mode asks here, and nothing here asks the system while painting (on Linux the
    framework may start a process to find out): the system's mode is read once, at the
    first call, and after that the program follows what setDarkModeActive was told.
*/
bool isDarkModeActive();

/** Shows the dark scheme (or the light one) from now on. The main component tells it
    the system's mode whenever the system says the mode changed.
*/
void setDarkModeActive (bool dark);

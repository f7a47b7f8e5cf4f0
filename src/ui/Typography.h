#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Every font the program draws with, by its role: one place for faces, sizes and styles.
    Each is the default sans-serif face (see useProgramTypeface) at a height in points.
*/
struct Typography
{
    /** The face asked for where it is installed (every Windows). */
    static constexpr const char* programTypefaceName = "Segoe UI";

    /** Makes programTypefaceName the default sans-serif face, through which the framework
        resolves every font, where that face exists. Call once, before anything is drawn.
    */
    static void useProgramTypeface();

    /** The panels' titles ("Listening On", "MIDI Output", "Manual VR Connection Settings"),
        the status band and the hotspot's label.
    */
    static juce::Font title();

    /** Popup menu items. */
    static juce::Font menuItem();

    /** A MIDI output's name in the list. */
    static juce::Font listItem();

    /** The program's name in the About panel. */
    static juce::Font aboutName();

    /** Field labels, field values and button captions. */
    static juce::Font body();

    /** The connection instructions and the About panel's version line. */
    static juce::Font text();

    /** The note an empty list shows. */
    static juce::Font emptyListNote();

    /** The About panel's rights notice. */
    static juce::Font finePrint();

    /** The default face at this height in this style ("Regular", "Semibold", "Light", "Bold"). */
    static juce::Font make (float height, const juce::String& style);

    Typography() = delete;
};

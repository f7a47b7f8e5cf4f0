#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The program's icon as the desktop shows it, with no behaviour of its own: it reports
    clicks and shows what it is given.

    On Windows it is the framework's notification-area icon. On Linux it is an icon window
    of its own, docked in the system tray through the XEmbed tray protocol on an X
    connection of its own: the framework's icon is a framework window, whose repaint timer
    runs at the display's rate for as long as it exists, so a program hidden in the tray
    would wake as often as a shown one. Here nothing of the framework's runs until the
    icon is pointed at (its tooltip) or clicked (its menu).

    Message thread only.
*/
class NativeTrayIcon
{
public:
    struct Callbacks
    {
        std::function<void()> clicked;          ///< the primary button
        std::function<void()> menuRequested;    ///< the secondary button
        std::function<void()> closeRequested;   ///< a close request sent to the icon's window
    };

    NativeTrayIcon (const juce::Image& image, Callbacks callbacks);
    ~NativeTrayIcon();

    /** Whether the desktop has a place for the icon: the notification area, always there
        on Windows; on Linux, a system tray that has claimed the screen's tray selection (a
        bare X server or a desktop without a tray has none). Asked each time, as a panel
        can come and go while the program runs.
    */
    static bool isAvailable();

    /** Shown while the pointer rests on the icon. */
    void setTooltip (const juce::String& text);

    /** Shows the menu beside the icon; `done` gets the item chosen, 0 when the menu was
        dismissed. It is not called once the icon is gone.
    */
    void showMenu (juce::PopupMenu menu, std::function<void (int)> done);

    /** A balloon notice from the icon, where the system shows one (Windows): false
        where it does not, and nothing was shown.
    */
    bool showBalloon (const juce::String& title, const juce::String& text);

    class Pimpl;

private:
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (NativeTrayIcon)
};

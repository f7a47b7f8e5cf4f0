#pragma once

#ifndef JUCE_GUI_BASICS_INCLUDE_XHEADERS
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** An icon window docked in the X system tray through the XEmbed tray protocol, on an X
    connection of its own (the framework's connection hands every event for a window it
    did not make to nobody) whose socket the framework's event loop watches.

    It finds the tray of the framework's screen, makes the icon window with the tray's
    visual (one with alpha where the tray names it, else the tray's background shows
    through), asks the tray to dock it, docks again in a tray that starts (or starts
    again) later, and hides the window when a tray that ends hands it back. What is drawn
    in the window, and what its events lead to, is its owner's.

    Linux only; message thread only.
*/
class XEmbedTrayDock
{
public:
    /** What happens to the icon's window. */
    struct Events
    {
        std::function<void()> windowMade;                       ///< a new window, for a tray that appeared
        std::function<void()> exposed;                          ///< to be drawn again
        std::function<void (juce::Point<int>)> pointerEntered;  ///< at this physical screen position
        std::function<void()> pointerLeft;
        std::function<void (unsigned int button)> pressed;      ///< X's button number
        std::function<void()> closeRequested;                   ///< WM_DELETE_WINDOW
    };

    explicit XEmbedTrayDock (Events events);
    ~XEmbedTrayDock();

    /** Whether a system tray owns the selection of the framework's screen now. */
    static bool isTrayPresent();

    /** The window's name (_NET_WM_NAME), kept for the windows of later docks too. */
    void setName (const juce::String& name);

    /** What to draw with: all null or 0 while the icon is not docked. */
    ::Display* getDisplay() const noexcept   { return display; }
    ::Window getWindow() const noexcept      { return window; }
    Visual* getVisual() const noexcept       { return visual; }
    bool hasAlphaVisual() const noexcept     { return withAlpha; }
    int getWidth() const noexcept            { return width; }
    int getHeight() const noexcept           { return height; }

    /** The icon's place on the screen, in the framework's coordinates; empty when the
        icon is not docked.
    */
    juce::Rectangle<int> getScreenArea();

private:
    Atom atom (const char* name) const;
    void dock();
    Visual* findTrayVisual (int& depth) const;
    void createWindow();
    void destroyWindow();
    void processEvents();
    void setMinimumSize (int size);
    void handle (const XEvent& event);

    Events events;
    juce::String name;

    ::Display* display = nullptr;
    ::Window root = 0, window = 0, manager = 0;
    Atom traySelection = None, managerAtom = None, opcodeAtom = None, trayVisualAtom = None,
         wmProtocolsAtom = None, wmDeleteWindowAtom = None, xembedInfoAtom = None, pidAtom = None,
         nameAtom = None, utf8StringAtom = None;
    Visual* visual = nullptr;
    Colormap colormap = 0;
    Visual* colormapVisual = nullptr;
    bool withAlpha = false, processing = false;
    int width = 0, height = 0;
    std::shared_ptr<bool> lifetime = std::make_shared<bool> (true);

    bool askedForSquare = false;   // once a window: a tray that refuses is not asked again

    JUCE_DECLARE_NON_COPYABLE (XEmbedTrayDock)
};

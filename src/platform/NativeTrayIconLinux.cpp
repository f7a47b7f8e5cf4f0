/*
 * Keeps a picture in the system tray and turns what happens at its window into the owner's
 * callbacks. The dock supplies the window, the X connection and the events; the Pimpl answers them
 * by drawing, by timing the tooltip or by calling out. A drawing scales the picture to the window,
 * has the compositor work out the pixel values and sends these back over the dock's connection.
 * Tooltip and menu exclude each other: opening the menu removes the tooltip, and no new one is
 * timed while the menu's anchor exists.
 */
#include "platform/XEmbedTrayDock.h"   // first: it asks the framework for the X headers

#include "platform/NativeTrayIcon.h"
#include "platform/TrayIconCompositor.h"
#include "platform/TrayIconMenuAnchor.h"
#include "platform/TrayIconTooltip.h"

#include <cstdlib>
#include <optional>

namespace
{
    constexpr int tooltipDelayMs = 600;
}

/** The icon docked in the tray (XEmbedTrayDock), drawn over the tray's background
    (TrayIconCompositor), with its tooltip and menu (TrayIconTooltip, TrayIconMenuAnchor).
*/
class NativeTrayIcon::Pimpl : private juce::Timer
{
public:
    // The handlers use the compositor, the scaled image and the tooltip, which exist by the time
    // the dock is built because it is declared after them. The first handler drops the compositor,
    // so the next drawing makes a fresh one.
    Pimpl (const juce::Image& imageToShow, Callbacks callbacksToUse)
        : image (imageToShow.convertedToFormat (juce::Image::ARGB)),
          callbacks (std::move (callbacksToUse)),
          dock (XEmbedTrayDock::Events { [this] { compositor.reset(); },
                                         [this] { draw(); },
                                         [this] (juce::Point<int> position) { pointerEntered (position); },
                                         [this] { hideTooltip(); },
                                         [this] (unsigned int button) { pressed (button); },
                                         [this] { call (callbacks.closeRequested); } })
    {
    }

    ~Pimpl() override
    {
        stopTimer();
        tooltip = nullptr;
        menuAnchor = nullptr;
    }

    // A tooltip already on screen is rebuilt at once, or just removed if the text is now empty;
    // one still being timed picks up the new text when it opens.
    void setTooltip (const juce::String& text)
    {
        tooltipText = text;
        dock.setName (text);

        if (tooltip != nullptr)
            showTooltip();
    }

    void showMenu (juce::PopupMenu menu, std::function<void (int)> done)
    {
        hideTooltip();
        // Replacing an anchor that is still there clears the earlier menu's SafePointer, so that
        // menu's callback leaves the new anchor alone.
        menuAnchor = std::make_unique<TrayIconMenuAnchor>();
        juce::Component::SafePointer<juce::Component> anchor (menuAnchor.get());

        auto options = juce::PopupMenu::Options();

        // With an empty area the options keep their default, which places the menu at the mouse.
        if (const auto area = dock.getScreenArea(); ! area.isEmpty())
            options = options.withTargetScreenArea (area);

        menu.showMenuAsync (options, [this, anchor, done = std::move (done)] (int item)
        {
            // The anchor belongs to this icon: while it is there, so is the icon.
            if (anchor != nullptr)
                menuAnchor = nullptr;

            if (done)
                done (item);
        });
    }

private:
    // Calling an empty std::function would throw, and the owner may leave callbacks unset.
    static void call (const std::function<void()>& callback)
    {
        if (callback)
            callback();
    }

    void pointerEntered (juce::Point<int> position)
    {
        // Not over the icon's own open menu.
        if (menuAnchor != nullptr)
            return;

        pointerPosition = position;
        startTimer (tooltipDelayMs);
    }

    // Buttons other than the first and third only take the tooltip away.
    void pressed (unsigned int button)
    {
        hideTooltip();

        if (button == Button1)
            call (callbacks.clicked);
        else if (button == Button3)
            call (callbacks.menuRequested);
    }

    void timerCallback() override
    {
        // A juce::Timer repeats until stopped, and the tooltip is to open once per entry.
        stopTimer();
        showTooltip();
    }

    void showTooltip()
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        tooltip = nullptr;

        // The X position is in physical pixels, the framework's windows in logical ones: on a
        // single display scaled by 1.5, (300, 150) becomes (200, 100).
        if (tooltipText.isNotEmpty())
            tooltip = std::make_unique<TrayIconTooltip> (tooltipText, displays.physicalToLogical (pointerPosition));
    }

    void hideTooltip()
    {
        stopTimer();
        tooltip = nullptr;
    }

    void draw()
    {
        auto& x = *juce::X11Symbols::getInstance();
        auto* display = dock.getDisplay();
        const auto window = dock.getWindow();
        const auto size = juce::jmin (dock.getWidth(), dock.getHeight());

        if (window == 0 || size <= 0)
            return;

        // Scaling starts from the full-size image each time, so repeated size changes don't add up
        // to a blur. The first drawing always gets here, as a null image has width 0.
        if (scaled.getWidth() != size)
            scaled = image.rescaled (size, size, juce::Graphics::highResamplingQuality);

        // One compositor per window: what it remembers of the last drawing is that window's.
        if (! compositor.has_value())
        {
            const auto* visual = dock.getVisual();
            const auto colours = visual->red_mask | visual->green_mask | visual->blue_mask;
            // With an alpha visual, the bits no colour uses are the alpha: colours of 0x00ffffff
            // leave 0xff000000.
            compositor.emplace (TrayIconCompositor::Masks { visual->red_mask, visual->green_mask, visual->blue_mask,
                                                            dock.hasAlphaVisual() ? 0xffffffffUL & ~colours : 0 });
        }

        // Centres the square: a window of 24 by 32 gives size 24, left 0 and top 4.
        const auto left = (dock.getWidth() - size) / 2, top = (dock.getHeight() - size) / 2;
        XImage* pixels = nullptr;

        if (dock.hasAlphaVisual())
        {
            pixels = x.xCreateImage (display, dock.getVisual(), 32, ZPixmap, 0, nullptr, (unsigned int) size, (unsigned int) size, 32, 0);

            // XDestroyImage releases the data with free, so it has to come from calloc and not
            // from new.
            if (pixels != nullptr)
                pixels->data = static_cast<char*> (std::calloc ((size_t) pixels->bytes_per_line * (size_t) size, 1));
        }
        else
        {
            // The tray's background as it shows through the icon's window.
            x.xClearArea (display, window, left, top, (unsigned int) size, (unsigned int) size, False);
            // The server handles requests in order, so this reads the area after the clear. The
            // clear's False asks for no expose event, which would otherwise call for another
            // drawing.
            pixels = x.xGetImage (display, window, left, top, (unsigned int) size, (unsigned int) size, AllPlanes, ZPixmap);
        }

        if (pixels == nullptr || pixels->data == nullptr)
        {
            if (pixels != nullptr)
                XDestroyImage (pixels);

            return;
        }

        // Stays empty for an alpha visual; otherwise it is filled row by row, the order in which
        // the result is read below.
        std::vector<unsigned long> background;

        if (! dock.hasAlphaVisual())
        {
            background.reserve ((size_t) size * (size_t) size);

            for (int y = 0; y < size; ++y)
                for (int column = 0; column < size; ++column)
                    background.push_back (XGetPixel (pixels, column, y));
        }

        const auto drawn = compositor->compose (scaled, std::move (background));

        // The image that held the background is reused for the result: with size 24, column 3 of
        // row 2 is entry 51.
        for (int y = 0; y < size; ++y)
            for (int column = 0; column < size; ++column)
                XPutPixel (pixels, column, y, drawn[(size_t) y * (size_t) size + (size_t) column]);

        if (auto gc = x.xCreateGC (display, window, 0, nullptr))
        {
            x.xPutImage (display, window, gc, pixels, 0, 0, left, top, (unsigned int) size, (unsigned int) size);
            x.xFreeGC (display, gc);
        }

        XDestroyImage (pixels);
        // Nothing after the put waits for a reply, so without a flush the picture could sit in
        // Xlib's buffer.
        x.xFlush (display);
    }

    juce::Image image, scaled;
    Callbacks callbacks;
    juce::String tooltipText;
    std::optional<TrayIconCompositor> compositor;   // for the window the dock has now

    juce::Point<int> pointerPosition;
    std::unique_ptr<TrayIconTooltip> tooltip;
    std::unique_ptr<TrayIconMenuAnchor> menuAnchor;

    // Last, so that it reports nothing to a half-destroyed icon.
    XEmbedTrayDock dock;

    JUCE_DECLARE_NON_COPYABLE (Pimpl)
};

NativeTrayIcon::NativeTrayIcon (const juce::Image& image, Callbacks callbacks)
    : pimpl (std::make_unique<Pimpl> (image, std::move (callbacks)))
{
}

// Defaulted here, where Pimpl is complete, because unique_ptr must be able to delete it.
NativeTrayIcon::~NativeTrayIcon() = default;

bool NativeTrayIcon::isAvailable()
{
    return XEmbedTrayDock::isTrayPresent();
}

void NativeTrayIcon::setTooltip (const juce::String& text)
{
    pimpl->setTooltip (text);
}

void NativeTrayIcon::showMenu (juce::PopupMenu menu, std::function<void (int)> done)
{
    pimpl->showMenu (std::move (menu), std::move (done));
}

bool NativeTrayIcon::showBalloon (const juce::String&, const juce::String&)
{
    return false;
}

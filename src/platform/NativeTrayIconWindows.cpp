#include "platform/NativeTrayIcon.h"

#include <juce_gui_extra/juce_gui_extra.h>

class NativeTrayIcon::Pimpl : public juce::SystemTrayIconComponent
{
public:
    Pimpl (const juce::Image& image, Callbacks callbacksToUse)
        : callbacks (std::move (callbacksToUse))
    {
        // The framework ties every window that lies on a display to that display's
        // vertical-blank thread, which then wakes the message thread 60 times a second:
        // the icon's window, never shown, is put far left and up of any display
        // arrangement Windows allows.
        setTopLeftPosition (-32000, -32000);
        setIconImage (image, image);
        setWantsKeyboardFocus (true);
    }

    void mouseDown (const juce::MouseEvent& event) override
    {
        const auto& callback = event.mods.isPopupMenu() ? callbacks.menuRequested : callbacks.clicked;

        if (callback)
            callback();
    }

    void userTriedToCloseWindow() override
    {
        if (callbacks.closeRequested)
            callbacks.closeRequested();
    }

    void showMenu (juce::PopupMenu menu, std::function<void (int)> done)
    {
        // Without this, Windows leaves the menu open when the user clicks elsewhere.
        juce::Process::makeForegroundProcess();
        grabKeyboardFocus();
        juce::Component::SafePointer<Pimpl> safeThis (this);
        menu.showMenuAsync (juce::PopupMenu::Options(), [safeThis, done = std::move (done)] (int item)
        {
            if (safeThis != nullptr && done)
                done (item);
        });
    }

private:
    Callbacks callbacks;
};

NativeTrayIcon::NativeTrayIcon (const juce::Image& image, Callbacks callbacks)
    : pimpl (std::make_unique<Pimpl> (image, std::move (callbacks)))
{
}

NativeTrayIcon::~NativeTrayIcon() = default;

bool NativeTrayIcon::isAvailable()
{
    return true;
}

void NativeTrayIcon::setTooltip (const juce::String& text)
{
    pimpl->setIconTooltip (text);
}

void NativeTrayIcon::showMenu (juce::PopupMenu menu, std::function<void (int)> done)
{
    pimpl->showMenu (std::move (menu), std::move (done));
}

bool NativeTrayIcon::showBalloon (const juce::String& title, const juce::String& text)
{
    pimpl->showInfoBubble (title, text);
    return true;
}

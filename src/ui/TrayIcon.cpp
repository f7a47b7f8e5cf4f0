#include "ui/TrayIcon.h"

#include "ui/MessageBox.h"

#include "common/Constants.h"

#include <BinaryData.h>

namespace
{
    juce::Image createIconImage()
    {
        // Drawn at its place's size by the system; a small copy scales down cleanly.
        const auto full = juce::ImageFileFormat::loadFrom (BinaryData::appicon1024_png, (size_t) BinaryData::appicon1024_pngSize);
        return full.rescaled (64, 64, juce::Graphics::highResamplingQuality);
    }
}

juce::String TrayIcon::getNoticeTitle()
{
    return applicationName + " is still running";
}

juce::String TrayIcon::getNoticeText()
{
    return applicationName + " keeps passing the headset's notes to your MIDI outputs, with its icon in the "
           "notification area. Click the icon to show " + applicationName + " again, or use its menu to quit.";
}

TrayIcon::TrayIcon (BridgeEngine& engineToShow, Actions actionsToUse)
    : engine (engineToShow),
      actions (std::move (actionsToUse)),
      nativeIcon (createIconImage(), NativeTrayIcon::Callbacks { [this] { performMenuItem (showItem); },
                                                                 [this] { showMenu(); },
                                                                 // Only another program sends the icon a close request.
                                                                 [this] { performMenuItem (quitItem); } })
{
    engine.addListener (this);
    headsetLine = std::make_unique<HeadsetLine> (engine, [this] { nativeIcon.setTooltip (getTooltipText()); });
    nativeIcon.setTooltip (getTooltipText());
}

TrayIcon::~TrayIcon()
{
    headsetLine = nullptr;
    engine.removeListener (this);
}

juce::String TrayIcon::getTooltipText() const
{
    const auto port = engine.getState().listeningPort;
    const auto listening = port != -1 ? applicationName + ": listening on UDP port " + juce::String (port)
                                      : applicationName + ": not listening";
    const auto headset = headsetLine != nullptr ? headsetLine->getText() : juce::String();

    return headset.isEmpty() ? listening : listening + "\n" + headset;
}

juce::PopupMenu TrayIcon::createMenu()
{
    const auto idle = engine.getState().hotspotActivity == BridgeState::HotspotActivity::idle;

    juce::PopupMenu menu;
    menu.addItem (showItem, "Show " + applicationName);
    menu.addItem (hotspotItem, "Wi-Fi Direct Hotspot", idle, engine.getState().hotspotOn);
    menu.addSeparator();
    menu.addItem (releaseHeldNotesItem, "Release Held Notes");
    menu.addItem (sendTestNoteItem, "Send Test Note");
    menu.addSeparator();
    menu.addItem (quitItem, "Quit");
    return menu;
}

void TrayIcon::showStillRunningNotice()
{
    if (nativeIcon.showBalloon (getNoticeTitle(), getNoticeText()))
        return;

    showMessageBox (juce::MessageBoxOptions()
                        .withIconType (juce::MessageBoxIconType::InfoIcon)
                        .withTitle (getNoticeTitle())
                        .withMessage (getNoticeText())
                        .withButton ("OK"));
}

void TrayIcon::showMenu()
{
    nativeIcon.showMenu (createMenu(), [this] (int item) { performMenuItem (item); });
}

void TrayIcon::performMenuItem (int item)
{
    switch (item)
    {
        case showItem:
            if (actions.show)
                actions.show();
            break;

        case hotspotItem:
            // As the window's switch: refused while the hotspot is being read or switched.
            if (engine.getState().hotspotActivity == BridgeState::HotspotActivity::idle)
                engine.setHotspot (! engine.getState().hotspotOn);

            break;

        case quitItem:
            if (actions.quit)
                actions.quit();
            break;

        case releaseHeldNotesItem:
            if (actions.releaseHeldNotes)
                actions.releaseHeldNotes();
            break;

        case sendTestNoteItem:
            if (actions.sendTestNote)
                actions.sendTestNote();
            break;

        default:
            break;
    }
}

void TrayIcon::connectionChanged()
{
    nativeIcon.setTooltip (getTooltipText());
}

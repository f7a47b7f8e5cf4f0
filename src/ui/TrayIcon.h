#pragma once

#include "engine/BridgeEngine.h"
#include "platform/NativeTrayIcon.h"
#include "ui/HeadsetLine.h"

/** The program's icon in the notification area (the system tray on Linux), there while
    the program runs: its tooltip says whether the bridge listens and on which port; a
    click shows the window, and its menu shows the window, switches the hotspot (as the
    window's switch does, through the engine), releases held notes or sends a test note
    (as the window's Options menu does) and quits.
*/
class TrayIcon : private BridgeEngine::Listener
{
public:
    struct Actions
    {
        std::function<void()> show, quit;
        /** As the window's commands of the same names (their lines go to its log). */
        std::function<void()> releaseHeldNotes, sendTestNote;
    };

    /** engine: the bridge to show and drive; it must outlive the icon. */
    TrayIcon (BridgeEngine& engine, Actions actions);
    ~TrayIcon() override;

    /** The tooltip for the bridge's state now, with the window's line of what it saw of
        the headset under it.
    */
    juce::String getTooltipText() const;

    enum MenuItem
    {
        showItem = 1,
        hotspotItem,
        quitItem,
        releaseHeldNotesItem,
        sendTestNoteItem
    };

    /** The menu as it stands now: Show, the hotspot (ticked when on, greyed while it is
        being read or switched), Release Held Notes, Send Test Note, Quit.
    */
    juce::PopupMenu createMenu();

    /** Does what the menu's item does; 0 (the menu dismissed) does nothing. */
    void performMenuItem (int item);

    /** Tells the user, once, that closing the window left the bridge running here: a
        balloon where the system shows one (Windows), otherwise a small message box.
    */
    void showStillRunningNotice();

    /** The notice's texts. */
    static juce::String getNoticeTitle();
    static juce::String getNoticeText();

private:
    void connectionChanged() override;
    void showMenu();

    BridgeEngine& engine;
    Actions actions;
    std::unique_ptr<HeadsetLine> headsetLine;
    // Last, so that it reports nothing to a half-destroyed icon.
    NativeTrayIcon nativeIcon;

    JUCE_DECLARE_NON_COPYABLE (TrayIcon)
};

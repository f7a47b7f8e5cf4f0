#pragma once

#include "common/PortText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The collapsible "Manual VR Connection Settings" panel: the PC's IPv4 addresses and the
    UDP port, which the user can edit. It talks to no network; its owner fills it in and
    reacts to its two callbacks.
*/
class ConnectionSettingsView : public juce::Component
{
public:
    ConnectionSettingsView();
    ~ConnectionSettingsView() override;

    void resized() override;

    void setAddressesText (const juce::String& text);

    /** The port text as an integer: leading digits, 0 when empty, saturating at the
        largest int instead of overflowing.
    */
    int getPort() const;

    /** Sets the port text without raising onPortChanged. */
    void setPortText (const juce::String& text);
    juce::String getPortText() const    { return portValueLabel.getText(); }

    void setShowSettings (bool shown);

    /** Takes the images and text colours of the mode the system is in now. */
    void followDarkMode();

    /** Off the screen the addresses' text editor is destroyed (every text editor keeps
        the framework's global mouse timer running while it exists); back on it, it is
        made again with the last addresses set.
    */
    void setOnScreen (bool isOnScreen);
    bool areSettingsShown() const noexcept  { return settingsShown; }

    std::function<void (int)> onPortChanged;
    std::function<void()> onSettingsToggled;

    /** For the owner's layout. The children are found by their component IDs ("title",
        "show", "help", "addressesLabel", "addresses" while on the screen, "portLabel",
        "port").
    */
    juce::Label& getTitleLabel() noexcept                   { return titleLabel; }
    juce::Label& getAddressesLabel() noexcept               { return ipAddressesLabel; }
    /** The addresses' box: four lines. */
    static int getAddressesEditorHeight();

private:
    void setUpModeImages();
    void createAddressesEditor();

    /** The address and port components, shown only while the settings are expanded. */
    juce::Array<juce::Component*> bodyComponents()
    {
        juce::Array<juce::Component*> body { &ipAddressesLabel, &portLabel, &portValueLabel };

        if (ipAddressesEditor != nullptr)
            body.add (ipAddressesEditor.get());

        return body;
    }

    bool settingsShown = false;
    juce::Label titleLabel;
    juce::DrawableButton showButton { "Show Connection Settings", juce::DrawableButton::ImageFitted };
    juce::DrawableButton helpButton { "Help with Manual VR Connection Settings", juce::DrawableButton::ImageFitted };
    juce::Label ipAddressesLabel;
    std::unique_ptr<juce::TextEditor> ipAddressesEditor;
    juce::String addressesText;
    juce::Label portLabel;
    juce::Label portValueLabel;

    JUCE_DECLARE_NON_COPYABLE (ConnectionSettingsView)
};

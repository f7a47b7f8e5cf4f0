#include "ui/ConnectionSettingsView.h"

#include "ui/ColourSchemes.h"
#include "ui/DarkMode.h"
#include "ui/HelpButton.h"
#include "ui/HelpCallouts.h"
#include "ui/Typography.h"

#include <BinaryData.h>

#include <cmath>

ConnectionSettingsView::ConnectionSettingsView()
{
    titleLabel.setText ("Manual VR Connection Settings", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::topLeft);

    setUpModeImages();
    showButton.setEdgeIndent (0);
    showButton.setClickingTogglesState (true);
    showButton.setToggleState (false, juce::dontSendNotification);
    showButton.onClick = [this] { setShowSettings (showButton.getToggleState()); };

    helpButton.onClick = [] { showHelpCallout (manualConnectionHelp); };

    const auto bodyFont = Typography::body();

    ipAddressesLabel.setText ("IP Addresses", juce::dontSendNotification);
    ipAddressesLabel.setFont (bodyFont);
    ipAddressesLabel.setBorderSize ({});
    ipAddressesLabel.setJustificationType (juce::Justification::topLeft);

    createAddressesEditor();

    portLabel.setText ("UDP Port", juce::dontSendNotification);
    portLabel.setFont (bodyFont);
    portLabel.setBorderSize ({});
    portLabel.setJustificationType (juce::Justification::topLeft);

    portValueLabel.setFont (bodyFont);
    portValueLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    portValueLabel.setEditable (true, true, true);
    portValueLabel.onTextChange = [this]
    {
        portValueLabel.setText (normalisePortText (portValueLabel.getText()), juce::dontSendNotification);

        if (onPortChanged)
            onPortChanged (getPort());
    };

    for (auto* body : bodyComponents())
        addChildComponent (body);

    titleLabel.setComponentID ("title");
    showButton.setComponentID ("show");
    helpButton.setComponentID ("help");
    ipAddressesLabel.setComponentID ("addressesLabel");
    portLabel.setComponentID ("portLabel");
    portValueLabel.setComponentID ("port");
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (showButton);
    addAndMakeVisible (helpButton);
}

ConnectionSettingsView::~ConnectionSettingsView() = default;

// Makes the editor from the stored state alone, so it serves both the constructor and every return
// to the screen. The font is set before the text because a text editor applies setFont() only to
// text inserted afterwards.
void ConnectionSettingsView::createAddressesEditor()
{
    ipAddressesEditor = std::make_unique<juce::TextEditor>();
    ipAddressesEditor->setComponentID ("addresses");
    ipAddressesEditor->setLineSpacing (1.5f);
    ipAddressesEditor->setReadOnly (true);
    ipAddressesEditor->setMultiLine (true, true);
    ipAddressesEditor->setCaretVisible (false);
    ipAddressesEditor->setScrollbarsShown (true);
    ipAddressesEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentWhite);
    ipAddressesEditor->setFont (Typography::body());
    ipAddressesEditor->setText (addressesText, false);
    addChildComponent (*ipAddressesEditor);
    // An editor made while the panel is collapsed has to stay hidden, so its visibility comes from
    // settingsShown.
    ipAddressesEditor->setVisible (settingsShown);
}

// The cast drops the fraction: a body font 14.6 high gives 58.4 + 12 = 70.4, so 70.
int ConnectionSettingsView::getAddressesEditorHeight()
{
    return (int) (Typography::body().getHeight() * 4.0f + 12.0f);
}

void ConnectionSettingsView::setOnScreen (bool isOnScreen)
{
    // The editor's existence is itself the on-screen flag, so a repeated call with the same value
    // does nothing and does not rebuild the editor.
    if (isOnScreen == (ipAddressesEditor != nullptr))
        return;

    if (isOnScreen)
    {
        // A new editor has no bounds, so without the layout call after it the box would be there
        // with an empty size.
        createAddressesEditor();
        resized();
    }
    else
    {
        // The component removes itself from its parent as it is destroyed; its text survives in
        // addressesText.
        ipAddressesEditor = nullptr;
    }
}

void ConnectionSettingsView::setUpModeImages()
{
    const bool dark = isDarkModeActive();
    setUpImageButton (showButton,
                      dark ? BinaryData::icon_arrow_right_dark_png : BinaryData::icon_arrow_right_light_png,
                      dark ? BinaryData::icon_arrow_right_dark_pngSize : BinaryData::icon_arrow_right_light_pngSize,
                      dark ? BinaryData::icon_arrow_down_dark_png : BinaryData::icon_arrow_down_light_png,
                      dark ? BinaryData::icon_arrow_down_dark_pngSize : BinaryData::icon_arrow_down_light_pngSize);
    setUpHelpButton (helpButton);
}

void ConnectionSettingsView::followDarkMode()
{
    setUpModeImages();
    // A text editor keeps the colour its text was written in (its look and feel's paint
    // sets each mode's).
    if (ipAddressesEditor != nullptr)
        ipAddressesEditor->applyColourToAllText (ipAddressesEditor->findColour (juce::TextEditor::textColourId), false);
    repaint();
}

void ConnectionSettingsView::setAddressesText (const juce::String& text)
{
    // Stored even while there is no editor, so that addresses that change off the screen appear
    // when it is made again.
    addressesText = text;

    if (ipAddressesEditor != nullptr)
        ipAddressesEditor->setText (text, false);

    resized();
}

int ConnectionSettingsView::getPort() const
{
    return parsePortNumber (portValueLabel.getText());
}

void ConnectionSettingsView::setPortText (const juce::String& text)
{
    portValueLabel.setText (text, juce::dontSendNotification);
}

// Does not compare with the current state: onSettingsToggled is raised on every call, even when
// nothing changes, so a handler that calls this method again would recurse. The flag and the
// visibilities are set before the callback, so the owner can already read the new state in it.
void ConnectionSettingsView::setShowSettings (bool shown)
{
    for (auto* body : bodyComponents())
        body->setVisible (shown);

    settingsShown = shown;
    // Keeps the arrow right when the call came from code and not from a click; without a
    // notification it cannot come back here.
    showButton.setToggleState (shown, juce::dontSendNotification);

    if (onSettingsToggled)
        onSettingsToggled();
}

// Cuts the bounds into strips, each limited to what is left, so a panel too small gives empty
// children and not negative sizes. At 300 wide, the title row is 27 high with the arrow at 0 to
// 25, the help button at 275 to 300 and the title in the 250 between; the body starts at x = 31, y
// = 32.
void ConnectionSettingsView::resized()
{
    titleLabel.setFont (Typography::title());

    auto area = getLocalBounds();
    auto titleRow = area.removeFromTop (juce::jmin (area.getHeight(), 22 + 5));
    showButton.setBounds (titleRow.removeFromLeft (juce::jmin (titleRow.getWidth(), 25)));
    helpButton.setBounds (titleRow.removeFromRight (juce::jmin (titleRow.getWidth(), 25)));
    titleLabel.setBounds (titleRow);

    area.removeFromTop (juce::jmin (area.getHeight(), 5));
    area.removeFromLeft (juce::jmin (area.getWidth(), 31));

    const auto addressFont = Typography::body();
    // Measured with the longest dotted IPv4 text and rounded up, so that a fraction of a pixel is
    // not lost, plus 28 of room around it.
    const auto addressWidth = (int) std::ceil (addressFont.getStringWidthFloat ("255.255.255.255")) + 28;
    auto addressColumn = area.removeFromLeft (juce::jmin (area.getWidth(), addressWidth));
    area.removeFromLeft (juce::jmin (area.getWidth(), 10));

    // Sized for the largest port, 65535, with a separator's width to spare.
    const auto portWidth = (int) std::ceil (portValueLabel.getFont().getStringWidthFloat ("65,535")) + 20;
    auto portColumn = area.removeFromLeft (juce::jmin (area.getWidth(), portWidth));

    const auto labelHeight = (int) (ipAddressesLabel.getFont().getHeight() + 8.0f);
    ipAddressesLabel.setBounds (addressColumn.removeFromTop (juce::jmin (addressColumn.getHeight(), labelHeight)));
    // The box takes its full fixed height even where the column is shorter, unlike the labels, so
    // an owner has to leave room for getAddressesEditorHeight() below the label.
    if (ipAddressesEditor != nullptr)
        ipAddressesEditor->setBounds (addressColumn.getX(), addressColumn.getY(), addressColumn.getWidth(), getAddressesEditorHeight());

    const auto portLabelHeight = (int) (portLabel.getFont().getHeight() + 8.0f);
    portLabel.setBounds (portColumn.removeFromTop (juce::jmin (portColumn.getHeight(), portLabelHeight)));
    const auto valueHeight = (int) (portValueLabel.getFont().getHeight() + 8.0f);
    portValueLabel.setBounds (portColumn.removeFromTop (juce::jmin (portColumn.getHeight(), valueHeight)));
}

#include "app/AboutView.h"

#include "common/Constants.h"
#include "ui/ColourSchemes.h"
#include "ui/Typography.h"

#include <BinaryData.h>

juce::String AboutView::rightsNotice (int year)
{
    // The escaped bytes are UTF-8 and need CharPointer_UTF8, since juce::String's plain char
    // constructor expects ASCII.
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + juce::String (year) + " " + companyName + ". All rights reserved.";
}

void AboutView::paint (juce::Graphics& g)
{
    using UI = juce::LookAndFeel_V4::ColourScheme;
    const auto scheme = getActiveColourScheme();

    g.fillAll (scheme.getUIColour (UI::windowBackground));

    auto area = juce::Rectangle<int> (20, 10, juce::jmax (0, getWidth() - 40), juce::jmax (0, getHeight() - 20));

    const auto iconArea = area.removeFromTop (juce::jmin (area.getHeight(), 68));
    const auto icon = juce::ImageFileFormat::loadFrom (BinaryData::appicon1024_png, (size_t) BinaryData::appicon1024_pngSize);

    if (icon.isValid())
        g.drawImage (icon, iconArea.toFloat(), juce::RectanglePlacement::yTop);

    area.removeFromTop (juce::jmin (area.getHeight(), 10));

    g.setColour (scheme.getUIColour (UI::defaultText));

    g.setFont (Typography::aboutName());
    g.drawText (applicationName, area.removeFromTop (juce::jmin (area.getHeight(), 24)), juce::Justification::centred, false);

    g.setFont (Typography::text());
    g.drawText ("Version " + juce::String (applicationVersion), area.removeFromTop (juce::jmin (area.getHeight(), 32)), juce::Justification::centred, false);

    g.setFont (Typography::finePrint());
    g.drawText (rightsNotice (juce::Time::getCurrentTime().getYear()), area, juce::Justification::centred, false);
}

void AboutView::prepareDialog (juce::DialogWindow::LaunchOptions& options)
{
    options.dialogTitle = "About";
    options.dialogBackgroundColour = getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground);

    auto view = std::make_unique<AboutView>();
    view->setBounds (0, 0, 280, 180);
    // The options own the view from here. It has its size already, which the dialog takes from its
    // content.
    options.content.setOwned (view.release());

    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
}

void AboutView::showDialog()
{
    juce::DialogWindow::LaunchOptions options;
    prepareDialog (options);
    options.launchAsync();
}

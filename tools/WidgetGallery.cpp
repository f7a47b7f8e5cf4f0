// Renders the program's widgets and the About panel in dark and light mode into one
// PNG, to look at them without starting the program:
//   tessaline_widget_gallery gallery.png

#include "app/AboutView.h"
#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/MidiDeviceManager.h"
#include "common/Constants.h"
#include "ui/ColourSchemes.h"
#include "ui/ConnectionSettingsView.h"
#include "ui/DarkMode.h"
#include "ui/HeroColourTextEditorLAF.h"
#include "ui/KxButton.h"
#include "ui/LookAndFeelKX.h"
#include "ui/MidiDeviceSelector.h"
#include "ui/OSCLogListBox.h"
#include "ui/ToggleButtonSwitch.h"
#include "ui/Typography.h"

#include <cstdio>

namespace
{
    juce::Image renderColumn (bool dark)
    {
        const auto before = isDarkModeActive();
        setDarkModeActive (dark);

        LookAndFeelKX lookAndFeel;
        HeroColourTextEditorLAF heroLookAndFeel;
        const auto scheme = getActiveColourScheme();

        juce::Component panel;
        panel.setLookAndFeel (&lookAndFeel);
        panel.setSize (320, 980);

        ToggleButtonSwitch off ("off"), on ("on");
        on.setToggleState (true, juce::dontSendNotification);
        off.setBounds (20, 20, 48, 26);
        on.setBounds (80, 20, 48, 26);

        kx::Button configure ("Configure"), clear ("Clear");
        configure.setBounds (150, 17, 100, 32);
        clear.setBounds (260, 17, 50, 32);

        juce::ToggleButton ticked ("Kalvetrix Connect"), unticked ("Loop Port");
        ticked.setToggleState (true, juce::dontSendNotification);
        ticked.setBounds (20, 60, 200, 24);
        unticked.setBounds (20, 86, 200, 24);

        juce::TextEditor instructions;
        instructions.setMultiLine (true);
        instructions.setReadOnly (true);
        instructions.setLookAndFeel (&heroLookAndFeel);
        instructions.setFont (Typography::text());
        instructions.setText ("1. Open Wi-Fi settings on your VR headset and connect to HomeNet\n2. ... select DESKTOP-7");
        instructions.setBounds (20, 120, 280, 60);

        juce::TextEditor plain;
        plain.setText ("192.168.1.20");
        plain.setBounds (20, 190, 180, 28);

        juce::Label port ({}, juce::String (defaultOscPort));
        port.setEditable (true, false, false);
        port.setBounds (210, 190, 90, 28);

        juce::Label heading ({}, "Message Log");
        heading.setFont (Typography::title());
        heading.setBounds (20, 226, 280, 30);

        AboutView about;
        about.setBounds (20, 270, 280, 180);

        OSCLogListBox log;
        juce::OSCMessage note ("/zqv/midi/note/on");
        note.addInt32 (1);
        note.addInt32 (60);
        note.addFloat32 (1.0f);
        log.addOSCMessage (note);
        log.addLine ("- (7bytes with invalid format)");
        log.setBounds (20, 560, 280, 130);

        auto devices = std::make_unique<InMemoryMidiDeviceSystem>();
        devices->addOutput ("Kalvetrix Connect");
        devices->addOutput ("Loop Port 2");
        MidiDeviceManager manager (std::move (devices));
        manager.setMidiOutputEnabled ("Kalvetrix Connect", true);
        MidiOutputChoice choice (manager);
        MidiDeviceSelector selector (choice, "Kalvetrix Connect");
        selector.setBounds (20, 700, 280, 100);

        ConnectionSettingsView settings;
        settings.setAddressesText ("192.168.1.20\r\n10.200.0.1");
        settings.setPortText (juce::String (defaultOscPort));
        settings.setShowSettings (true);
        settings.setBounds (10, 810, 300, 160);

        for (auto* c : std::initializer_list<juce::Component*> { &off, &on, &configure, &clear, &ticked, &unticked,
                                                                &instructions, &plain, &port, &heading, &about,
                                                                &log, &selector, &settings })
            panel.addAndMakeVisible (c);

        log.updateContent();

        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (scheme.getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground));
            fillRoundedListBackground (g, { 20, 462, 280, 80 });
            g.setColour (scheme.getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));
            g.setFont (Typography::body());
            g.drawText ("/zqv/midi/note/on", 30, 470, 260, 20, juce::Justification::centredLeft);
            panel.paintEntireComponent (g, true);
        }

        panel.removeAllChildren();
        instructions.setLookAndFeel (nullptr);
        panel.setLookAndFeel (nullptr);
        setDarkModeActive (before);
        return image;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }

    // JUCE's GUI parts need this before the first component is made, and it has to live until the
    // last is gone.
    juce::ScopedJuceInitialiser_GUI juce;

    // The columns are rendered in the order written and have the same size, 320 x 980, so the
    // sheet is 640 x 980 with dark on the left.
    const auto dark = renderColumn (true), light = renderColumn (false);
    juce::Image sheet (juce::Image::ARGB, dark.getWidth() * 2, dark.getHeight(), true);
    {
        juce::Graphics g (sheet);
        g.drawImageAt (dark, 0, 0);
        g.drawImageAt (light, dark.getWidth(), 0);
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // As the stream would append to an existing file, the old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // Nothing is written if the file did not open; both kinds of failure exit with 1.
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (sheet, out) ? 0 : 1;
}

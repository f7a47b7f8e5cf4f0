#include "ui/HelpCallouts.h"

#include "common/Constants.h"
#include "ui/MessageBox.h"

// One literal for the constant and the end of the MIDI output help's text.
#define TESSALINE_LOOPMIDI_PAGE "https://www.tobias-erichsen.de/software/loopmidi.html"

// A namespace-scope constant is private to its source file unless declared extern first, so the
// header has to be included above for other files to link to this one and to the texts below.
const char* const loopMidiDownloadPage = TESSALINE_LOOPMIDI_PAGE;

// The title comes first, then the text. The comma after the title matters: without it the two
// literals would join into one long title and leave the text pointer null.
const HelpText hotspotHelp {
    "Wi-Fi Direct Hotspot Help",
    "For low latency performance, turn on the switch to broadcast a Wi-Fi direct hotspot from your computer and "
    "connect your VR headset directly to the broadcasted network. This eliminates latency caused by using an external "
    "Wi-Fi router and allows you to use Kalvetrix without needing external networking hardware." };

// Adjacent literals join with nothing between them, so each line that continues has to end in its
// own space.
const HelpText messageLogHelp {
    "Message Log Help",
    "The Message Log shows a history of OSC and MIDI messages sent from the VR app to your computer to control your "
    "music software (DAW). You can check the log to ensure your control actions in the VR app are being received by "
    "Tessaline. For example, after setting up the VR connection, if you hit a Hit Zone sphere in the VR app with your "
    "motion controller, you should see a message appear in the log if the connection is setup properly. You can clear "
    "all text from the log by clicking the \"Clear\" button." };

const HelpText manualConnectionHelp {
    "Manual VR Connection Help",
    "To connect the VR app manually, go into the VR app connection settings and set the IP Address to be one of the IP "
    "Addresses listed here in the Tessaline manual connection settings. Next, set the UDP Port in the VR app to be the "
    "UDP Port listed here in Tessaline. Finally, click \"Connect Manually\" in the VR app. To make sure the connection "
    "worked, hit a Hit Zone in the VR app and you should see a message come into the Message Log in Tessaline. Repeat "
    "this process for all IP Addresses listed in the Tessaline app manual settings until you are able to get a message "
    "in the Message Log. Once the connection works, it will be remembered next time you open the apps." };

// The port name and the page are spliced in as literals, so both macros must expand to string
// literals, not to variables. The page stands last with no full stop after it, so that one is not
// copied along with the address.
const HelpText midiOutputHelp {
    "MIDI Output Help",
    "Here, you can select MIDI outputs on your computer to control with your actions in VR. If you want to send MIDI to "
    "your DAW (or multimedia software), make sure to first install loopMIDI (link below). In loopMIDI, create a virtual "
    "MIDI port with a name of your choosing. Next, in the Tessaline MIDI Output settings, enable the checkbox for the "
    "virtual MIDI port name you created. Lastly, in your DAW, go to the MIDI settings, and ensure you allow MIDI input "
    "from the virtual MIDI port you created. If you're using Ableton, make sure \"Remote\" and \"Track\" are set to "
    "\"On\" for \"" TESSALINE_VIRTUAL_MIDI_OUTPUT_NAME "\". Link to download loopMIDI: " TESSALINE_LOOPMIDI_PAGE };

// Shares its title with the text above, so the user sees the same box heading on either system;
// only the steps differ. The port name appears three times through the macro and so cannot drift
// from the constant.
const HelpText midiOutputHelpWithOwnPort {
    "MIDI Output Help",
    "Here, you can select MIDI outputs on your computer to control with your actions in VR. Tessaline has its own "
    "virtual MIDI port, \"" TESSALINE_VIRTUAL_MIDI_OUTPUT_NAME "\", the first one in the list: there is nothing to "
    "install. Keep its checkbox enabled, then in your DAW (or multimedia software), go to the MIDI settings and allow "
    "MIDI input from \"" TESSALINE_VIRTUAL_MIDI_OUTPUT_NAME "\" (some programs list it under Tessaline). If you're "
    "using Ableton, make sure \"Remote\" and \"Track\" are set to \"On\" for \"" TESSALINE_VIRTUAL_MIDI_OUTPUT_NAME
    "\". You can also enable any other MIDI output listed here." };

void showHelpCallout (const HelpText& help)
{
    showMessageBox (juce::MessageBoxOptions()
                        .withIconType (juce::MessageBoxIconType::InfoIcon)
                        .withTitle (help.title)
                        .withMessage (help.text)
                        .withButton (TRANS ("OK")));
}

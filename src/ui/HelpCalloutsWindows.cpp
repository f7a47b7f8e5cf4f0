#include "ui/HelpCallouts.h"

const HelpText& midiOutputHelpWithoutOwnPort()
{
    return midiOutputHelp;
}

const char* noMidiOutputsReason()
{
    return "";
}

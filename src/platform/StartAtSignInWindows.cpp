#include "platform/StartAtSignIn.h"

#include "common/Constants.h"

namespace
{
    juce::String runValuePath()
    {
        return "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" + applicationName;
    }

    juce::String commandFor (const juce::File& executable)
    {
        return executable.getFullPathName().quoted() + " " + StartAtSignIn::hiddenArgument;
    }
}

juce::File StartAtSignIn::getThisExecutable()
{
    // The framework asks the system for the module's file here.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

juce::String StartAtSignIn::getMenuText()
{
    return "Start with Windows";
}

bool StartAtSignIn::isOn (const juce::File& executable)
{
    // A value left by a copy installed elsewhere starts that copy, not this one.
    return juce::WindowsRegistry::getValue (runValuePath()) == commandFor (executable);
}

bool StartAtSignIn::setOn (bool shouldBeOn, const juce::File& executable)
{
    if (shouldBeOn)
        return juce::WindowsRegistry::setValue (runValuePath(), commandFor (executable));

    return ! juce::WindowsRegistry::valueExists (runValuePath()) || juce::WindowsRegistry::deleteValue (runValuePath());
}

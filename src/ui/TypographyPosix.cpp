#include "ui/Typography.h"

void Typography::useProgramTypeface()
{
    // The framework draws nothing at all for a family that is not installed, so the face
    // is only asked for where it exists; otherwise the default face stays.
    static const bool installed = juce::Font::findAllTypefaceNames().contains (programTypefaceName);

    if (installed)
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (programTypefaceName);
}

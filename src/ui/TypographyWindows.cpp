/*
 * Sets the default sans-serif face directly, without looking it up first.
 */
#include "ui/Typography.h"

void Typography::useProgramTypeface()
{
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (programTypefaceName);
}

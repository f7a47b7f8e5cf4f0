#pragma once

#include <juce_core/juce_core.h>

/** Keeps a file's access rights across a save that replaces the file: the framework
    writes a new file and moves it over the old one, which would leave a settings file
    the user had made private (0600) or read-only with the default rights instead. Takes
    the rights when created and gives them back to the file when destroyed. On Windows,
    where files carry no such rights, it does nothing.
*/
class PreservedFileMode
{
public:
    explicit PreservedFileMode (juce::File fileToKeep);
    ~PreservedFileMode();

private:
    juce::File file;
    int mode = -1;

    JUCE_DECLARE_NON_COPYABLE (PreservedFileMode)
};

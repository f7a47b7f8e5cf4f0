#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The program's settings file: the framework's properties file, saved as each value
    changes, except while a SaveTogether exists; then changes are only marked unsaved,
    and the file is written once, whole, when the last SaveTogether ends (one temporary
    file moved over the old one). The quit uses that, so the file on disk is always either
    the one before the quit or the one after it, never a mixture.
*/
class SettingsFile : public juce::PropertiesFile
{
public:
    SettingsFile (const juce::File& fileToUse, const Options& optionsToUse);

    /** True when this run writes nothing (the options' doNotSave). */
    bool savesNothing() const noexcept   { return neverSaves; }

    class SaveTogether
    {
    public:
        explicit SaveTogether (SettingsFile& settingsFile);
        ~SaveTogether();

    private:
        SettingsFile& settings;

        JUCE_DECLARE_NON_COPYABLE (SaveTogether)
    };

protected:
    void propertyChanged() override;

private:
    const bool neverSaves;
    int savesHeld = 0;   // message thread only, as every change to the values

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};

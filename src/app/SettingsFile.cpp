/*
 * Keeps a properties file whose saves can be held back: while the count of living SaveTogether
 * objects is above zero, a change is announced and marked but not saved.
 */
#include "app/SettingsFile.h"

SettingsFile::SettingsFile (const juce::File& fileToUse, const Options& optionsToUse)
    : juce::PropertiesFile (fileToUse, optionsToUse),
      neverSaves (optionsToUse.doNotSave)
{
}

void SettingsFile::propertyChanged()
{
    if (savesHeld == 0)
    {
        juce::PropertiesFile::propertyChanged();
        return;
    }

    sendChangeMessage();
    setNeedsToBeSaved (true);
}

SettingsFile::SaveTogether::SaveTogether (SettingsFile& settingsFile) : settings (settingsFile)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++settings.savesHeld;
}

SettingsFile::SaveTogether::~SaveTogether()
{
    // With two alive, going from 2 to 1 writes nothing; going from 1 to 0 saves.
    if (--settings.savesHeld == 0)
        settings.saveIfNeeded();
}

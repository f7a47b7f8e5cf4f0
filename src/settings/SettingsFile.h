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

    /** The program's settings file, ready for use: prepared (see prepare) and without
        the values that would stop the first save (see dropUnsafeValues).
    */
    static std::unique_ptr<SettingsFile> open (const juce::String& baseName);

    /** The settings file's options: where it lives and how it is written. */
    static Options createOptions (const juce::String& baseName);

    /** Where the settings are read from and written to, and how. */
    struct Prepared
    {
        juce::File file;   // a link's target; none when nothing may be read
        Options options;
    };

    /** Removes the stale temporary files of the settings file of these options, moves
        the file aside if it does not load (to "<name>.unreadable", or a numbered sibling
        when that is taken, byte for byte: a named pipe or a device in its place, a file
        larger than SettingsFileCheck::maxFileSize and every text SettingsFileCheck
        refuses), and returns the file and the options to open it with: a link is
        followed, so the link stays; a file marked read-only, or one that does not load
        and could not be moved aside, is never written over (doNotSave).
    */
    static Prepared prepare (Options options);

    /** Deletes what saves of this settings file that were killed left behind (the
        framework's temporary files beside it, by their exact names), once they are a
        minute old.
    */
    static void removeStaleTemporaryFiles (const juce::File& settingsFile);

    /** Whether the file is an ordinary file that can be read and SettingsFileCheck
        accepts its bytes.
    */
    static bool isLoadable (const juce::File& settingsFile);

    /** Drops, without saving, every loaded value that SettingsFileCheck::isSafeValue
        refuses: the file re-reads each value as XML whenever it saves, so one such value
        would stop the program at its first save. Returns how many were dropped.
    */
    static int dropUnsafeValues (juce::PropertiesFile& settings);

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

#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The program's settings file: the framework's properties file, saved as each value
    changes, except while a SaveTogether exists; then changes are only marked unsaved,
    and the file is written once, whole, when the last SaveTogether ends (one temporary
    file moved over the old one). The quit uses that, so the file on disk is always either
    the one before the quit or the one after it, never a mixture.

    Every save is writeWhole's, never the framework's own (saveIfNeeded, save): that one
    takes a short write for success, and on a nearly full disk it moved a cut-off copy over
    the good file.
*/
class SettingsFile : public juce::PropertiesFile
{
public:
    SettingsFile (const juce::File& fileToUse, const Options& optionsToUse);

    /** Writes what is unsaved, if anything (and the old file is kept when that fails). */
    ~SettingsFile() override;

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
        followed, so the link stays; a file marked read-only, a folder in the file's
        place, or a file that does not load and could not be moved aside, is never
        written over (doNotSave).
    */
    static Prepared prepare (Options options);

    /** Deletes what saves of this settings file that were killed left behind (the
        temporary files beside it, by their exact names: this version's, and the
        framework's that earlier versions saved through), once they are a minute old.
    */
    static void removeStaleTemporaryFiles (const juce::File& settingsFile);

    /** A new name for the temporary file a save writes beside the settings file:
        ".<file name>.saving-" and eight hex digits, a name no user gives a file.
    */
    static juce::File temporaryFileFor (const juce::File& settingsFile);

    static constexpr const char* temporaryMarker = ".saving-";

    /** Whether the file is an ordinary file that can be read and SettingsFileCheck
        accepts its bytes.
    */
    static bool isLoadable (const juce::File& settingsFile);

    /** Drops, without saving, every loaded value that SettingsFileCheck::isSafeValue
        refuses: the file re-reads each value as XML whenever it saves, so one such value
        would stop the program at its first save. Returns how many were dropped.
    */
    static int dropUnsafeValues (juce::PropertiesFile& settings);

    /** Writes the values to a temporary file beside the settings file, checks that it
        holds every byte (read back after the framework's flush, which syncs it to the
        disk), and only then moves it over the old file. On any failure the old file stays
        as it was, the temporary file goes, the values stay marked unsaved, and
        the save failure listener is told why. Returns true once the file on disk holds the values.
    */
    bool writeWhole();

    /** Who hears of failed saves, from the thread that saved, as a sentence for the user:
        at the first failure after a save that worked or after this call (a full disk fails
        every change, and one line each is enough). With none, the sentence goes to the
        framework's log.
    */
    void setSaveFailureListener (std::function<void (const juce::String&)> listener);

    /** The file's bytes for these values, as every save writes them: the framework's own
        layout of a properties file, so files written either way read the same (each value
        a VALUE element, as an XML child when it parses as XML).
    */
    static juce::MemoryBlock fileText (const juce::StringPairArray& values);

    /** The user's sentence for a save that failed, naming the file and the reason. */
    static juce::String saveFailedLine (const juce::File& settingsFile, const juce::String& reason);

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
    void reportSaveFailure (const juce::String& reason);

    const bool neverSaves;
    int savesHeld = 0;   // message thread only, as every change to the values
    bool lastSaveFailed = false;
    std::function<void (const juce::String&)> saveFailureListener;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};

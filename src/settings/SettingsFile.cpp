#include "settings/SettingsFile.h"

#include "common/Constants.h"
#include "settings/PreservedFileMode.h"
#include "settings/SettingsFileAccess.h"
#include "settings/SettingsFileCheck.h"

#include <regex>
#include <utility>

SettingsFile::SettingsFile (const juce::File& fileToUse, const Options& optionsToUse)
    : juce::PropertiesFile (fileToUse, optionsToUse),
      neverSaves (optionsToUse.doNotSave)
{
}

SettingsFile::~SettingsFile()
{
    if (needsToBeSaved())
        writeWhole();

    // What could not be written stays unwritten: the framework's own save, which the
    // base class would try next, is the one that cuts files off.
    setNeedsToBeSaved (false);
}

namespace
{

    /** An empty string when the file now holds exactly these bytes, or why not. */
    juce::String writeAndCheck (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        {
            juce::FileOutputStream out (file);

            if (! out.openedOk())
                return out.getStatus().getErrorMessage();

            // The stream reports a write the system cut short (a full disk) neither from
            // write nor from flush: the read back below is what tells.
            out.write (bytes.getData(), bytes.getSize());
            out.flush();

            if (out.getStatus().failed())
                return out.getStatus().getErrorMessage();
        }

        juce::MemoryBlock written;

        if (! file.loadFileAsData (written) || written != bytes)
            return "the disk may be full";

        return {};
    }
}

juce::MemoryBlock SettingsFile::fileText (const juce::StringPairArray& values)
{
    juce::XmlElement doc ("PROPERTIES");

    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", values.getAllKeys()[i]);

        if (auto child = juce::parseXML (values.getAllValues()[i]))
            e->addChildElement (child.release());
        else
            e->setAttribute ("val", values.getAllValues()[i]);
    }

    juce::MemoryOutputStream text;
    doc.writeTo (text, {});
    return text.getMemoryBlock();
}

juce::String SettingsFile::saveFailedLine (const juce::File& settingsFile, const juce::String& reason)
{
    // The reason first: a line of the message log shows its start.
    return "Settings could not be saved (" + reason + "): " + settingsFile.getFullPathName()
           + " keeps the settings it had.";
}

bool SettingsFile::writeWhole()
{
    const juce::ScopedLock sl (getLock());

    if (neverSaves || getFile() == juce::File() || getFile().isDirectory())
        return false;

    if (! getFile().getParentDirectory().createDirectory())
    {
        reportSaveFailure ("its folder could not be made");
        return false;
    }

    auto temporary = temporaryFileFor (getFile());

    while (temporary.exists())
        temporary = temporaryFileFor (getFile());

    const auto problem = writeAndCheck (temporary, fileText (getAllProperties()));

    if (problem.isNotEmpty())
    {
        temporary.deleteFile();
        reportSaveFailure (problem);
        return false;
    }

    // The new file takes the old one's access rights (a file the user made private
    // stays so). A few tries, as the framework makes: on Windows a virus scanner may
    // hold the new file for a moment.
    const PreservedFileMode keepMode (getFile());
    bool replaced = false;

    for (int attempt = 0; attempt < 5 && ! replaced; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (100);

        replaced = temporary.replaceFileIn (getFile());
    }

    if (! replaced)
    {
        temporary.deleteFile();
        reportSaveFailure ("the new file could not replace the old");
        return false;
    }

    setNeedsToBeSaved (false);
    lastSaveFailed = false;
    return true;
}

void SettingsFile::setSaveFailureListener (std::function<void (const juce::String&)> listener)
{
    saveFailureListener = std::move (listener);
    lastSaveFailed = false;
}

void SettingsFile::reportSaveFailure (const juce::String& reason)
{
    if (std::exchange (lastSaveFailed, true))
        return;

    const auto line = saveFailedLine (getFile(), reason);

    if (saveFailureListener != nullptr)
        saveFailureListener (line);
    else
        juce::Logger::writeToLog (line);
}

std::unique_ptr<SettingsFile> SettingsFile::open (const juce::String& baseName)
{
    const auto prepared = prepare (createOptions (baseName));
    auto settings = std::make_unique<SettingsFile> (prepared.file, prepared.options);
    dropUnsafeValues (*settings);
    return settings;
}

juce::PropertiesFile::Options SettingsFile::createOptions (const juce::String& baseName)
{
    juce::PropertiesFile::Options options;
    options.applicationName          = baseName;
    options.filenameSuffix           = ".settings";
    options.folderName               = settingsFolderName;
    options.osxLibrarySubFolder      = "Application Support";
    options.commonToAllUsers         = false;
    options.ignoreCaseOfKeyNames     = false;
    options.doNotSave                = false;
    options.millisecondsBeforeSaving = 0;
    options.storageFormat            = juce::PropertiesFile::storeAsXML;
    options.processLock              = nullptr;
    return options;
}

int SettingsFile::dropUnsafeValues (juce::PropertiesFile& settings)
{
    const juce::ScopedLock sl (settings.getLock());
    auto& values = settings.getAllProperties();
    int dropped = 0;

    for (int i = values.size(); --i >= 0;)
    {
        const auto& value = values.getAllValues()[i];

        if (! SettingsFileCheck::isSafeValue (value.toRawUTF8(), value.getNumBytesAsUTF8()))
        {
            values.remove (i);
            ++dropped;
        }
    }

    return dropped;
}

namespace
{
    /** Moved, never copied: a file this program cannot even read is kept byte for byte;
        an earlier copy set aside is never written over.
    */
    bool moveAside (const juce::File& settingsFile)
    {
        auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable");

        if (aside.exists())
            aside = aside.getNonexistentSibling (false);

        return settingsFile.moveFileTo (aside);
    }

    /** Something that is no folder stands where the settings file goes, and it does not
        load (a named pipe or a device among such things).
    */
    bool isUnloadable (const juce::File& settingsFile)
    {
        return settingsFile.exists() && ! settingsFile.isDirectory() && ! SettingsFile::isLoadable (settingsFile);
    }
}

SettingsFile::Prepared SettingsFile::prepare (juce::PropertiesFile::Options options)
{
    const auto settingsFile = options.getDefaultFile();
    removeStaleTemporaryFiles (settingsFile);

    // Checked once. What is moved aside is the name in the settings folder (a link, not
    // what it points at); a file that could be neither loaded nor moved aside is left
    // alone: never written over, and never read when it is no ordinary file.
    if (isUnloadable (settingsFile) && ! moveAside (settingsFile))
    {
        options.doNotSave = true;
        return { SettingsFileAccess::isRegularFile (settingsFile) ? settingsFile : juce::File(), options };
    }

    const auto target = SettingsFileAccess::resolveLinks (settingsFile);

    // A folder where the file goes can never be replaced by one: as for a read-only
    // file, nothing is written, and the window says so.
    if (SettingsFileAccess::isMarkedReadOnly (target) || target.isDirectory())
        options.doNotSave = true;

    return { target, options };
}

juce::File SettingsFile::temporaryFileFor (const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile ("." + settingsFile.getFileName() + temporaryMarker
                                        + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8));
}

void SettingsFile::removeStaleTemporaryFiles (const juce::File& settingsFile)
{
    const auto staleBefore = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);

    // This program's own: ".<file name>.saving-" and eight hex digits. A young one may
    // belong to another copy saving right now.
    const auto ownPrefix = "." + settingsFile.getFileName() + temporaryMarker;
    static const std::regex eightHexDigits ("[0-9a-f]{8}");

    for (const auto& file : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                              ownPrefix + "*"))
        if (std::regex_match (file.getFileName().substring (ownPrefix.length()).toStdString(), eightHexDigits)
            && file.getLastModificationTime() < staleBefore)
            file.deleteFile();

    // Earlier versions saved through the framework's "<name>_temp<hex><suffix>" beside the
    // file (with a number after the hex when that name was taken); one left by a save that
    // was killed is never used again. The user's own files that merely look alike
    // ("<name>_template<suffix>") are no such names.
    const auto name = settingsFile.getFileNameWithoutExtension() + "_temp";
    const auto suffix = settingsFile.getFileExtension();

    const auto isTemporaryName = [&] (const juce::String& fileName)
    {
        if (! fileName.startsWith (name) || ! fileName.endsWith (suffix))
            return false;

        // The hex of a random 32-bit number, then maybe a number: after "_" when the hex
        // ends in a digit, straight after it when it ends in a letter. Only 7 or 8 hex
        // digits with a letter among them are taken for the framework's: a shorter one
        // came once in 250 saves, one of digits alone once in 40, and a user's
        // "<name>_temp1", "<name>_tempcafe" or "<name>_temp20230115" is far likelier;
        // what is left is a stray file, never a lost setting.
        static const std::regex frameworkPart ("[0-9a-f]{6,7}([0-9](_[0-9]+)?|[a-f][0-9]*)");
        static const std::regex digitsOnly ("[0-9_]*");
        const auto middle = fileName.substring (name.length(), fileName.length() - suffix.length()).toStdString();
        return std::regex_match (middle, frameworkPart) && ! std::regex_match (middle, digitsOnly);
    };

    for (const auto& file : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                              name + "*" + suffix))
        if (isTemporaryName (file.getFileName()) && file.getLastModificationTime() < staleBefore)
            file.deleteFile();
}

bool SettingsFile::isLoadable (const juce::File& settingsFile)
{
    juce::MemoryBlock content;

    return SettingsFileAccess::readRegularFile (settingsFile, SettingsFileCheck::maxFileSize, content)
        && SettingsFileCheck::isLoadable (content.getData(), content.getSize());
}

void SettingsFile::propertyChanged()
{
    sendChangeMessage();
    setNeedsToBeSaved (true);

    if (savesHeld == 0)
        writeWhole();
}

SettingsFile::SaveTogether::SaveTogether (SettingsFile& settingsFile) : settings (settingsFile)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++settings.savesHeld;
}

SettingsFile::SaveTogether::~SaveTogether()
{
    if (--settings.savesHeld == 0 && settings.needsToBeSaved())
        settings.writeWhole();
}

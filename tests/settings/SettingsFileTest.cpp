#include "settings/PreservedFileMode.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFileCheck.h"

#include <gtest/gtest.h>

#if JUCE_LINUX
 #include <csignal>
 #include <sys/resource.h>
#endif

namespace
{
    TEST (SettingsFile, OptionsAreTheProgramsOwn)
    {
        const auto options = SettingsFile::createOptions ("Tessaline");

        EXPECT_EQ (options.applicationName, "Tessaline");
        EXPECT_EQ (options.filenameSuffix, ".settings");
        EXPECT_EQ (options.folderName, "Kalvetrix");
        EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
        EXPECT_FALSE (options.commonToAllUsers);
        EXPECT_FALSE (options.ignoreCaseOfKeyNames);
        EXPECT_FALSE (options.doNotSave);
        // Zero makes PropertiesFile save inside setValue itself; a positive number would start a
        // timer instead and leave a gap in which a crash loses the change.
        EXPECT_EQ (options.millisecondsBeforeSaving, 0);
        EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
        EXPECT_EQ (options.processLock, nullptr);
    }

    TEST (SettingsFile, LivesInTheMakersFolderUnderTheUsersSettings)
    {
        const auto file = SettingsFile::createOptions ("Tessaline").getDefaultFile();

        EXPECT_EQ (file.getFileName(), "Tessaline.settings");
        // Checked on every platform, while the folder above it differs: the roaming application
        // data on Windows, the home directory itself on Linux.
        EXPECT_EQ (file.getParentDirectory().getFileName(), "Kalvetrix");
       #if JUCE_WINDOWS
        EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
                   juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
       #elif JUCE_LINUX
        EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
                   juce::File::getSpecialLocation (juce::File::userHomeDirectory));
       #endif
    }

    TEST (SettingsFile, EveryChangeIsWrittenAtOnceAndKeysAreCaseSensitive)
    {
        juce::TemporaryFile temporary (".settings");
        const auto options = SettingsFile::createOptions ("Tessaline");

        {
            juce::PropertiesFile props (temporary.getFile(), options);
            props.setValue ("portNumber", "9100");
            // Has to be asked before the scope ends: the destructor of PropertiesFile also saves
            // what is pending, so the reload below could not tell an immediate write from a late
            // one.
            EXPECT_FALSE (props.needsToBeSaved());
        }

        juce::PropertiesFile reloaded (temporary.getFile(), options);
        EXPECT_EQ (reloaded.getValue ("portNumber"), "9100");
        EXPECT_FALSE (reloaded.containsKey ("PortNumber"));
    }
}

namespace
{
    /** Prepares the settings file at this path as a start does; true when that moved it
        aside.
    */
    bool setAsideAsAStartDoes (const juce::File& file)
    {
        // The options are worked back from the path: "Tessaline.settings" gives the application
        // name "Tessaline", to which createOptions adds the suffix again. The check below proves
        // that prepare will look at this very file and not at another.
        auto options = SettingsFile::createOptions (file.getFileNameWithoutExtension());
        options.folderName = file.getParentDirectory().getFullPathName();   // an absolute folder is taken as it is
        EXPECT_EQ (options.getDefaultFile(), file);

        // Without this a file that was never there would count as moved, since it is missing
        // afterwards too.
        const auto wasThere = file.exists();
        SettingsFile::prepare (options);
        return wasThere && ! file.exists();
    }

    TEST (SettingsFile, TextThatIsNotUtf8IsSetAsideAndValidTextIsKept)
    {
        // TemporaryFile only picks an unused path here, and the next line makes a folder of it.
        // Its destructor can delete an empty folder but not a full one, hence the
        // deleteRecursively at the end of the test.
        juce::TemporaryFile folder;
        folder.getFile().createDirectory();
        const auto file = folder.getFile().getChildFile ("Tessaline.settings");

        file.replaceWithText ("<PROPERTIES><VALUE name=\"portNumber\" val=\"9100\"/></PROPERTIES>");
        EXPECT_FALSE (setAsideAsAStartDoes (file));
        EXPECT_TRUE (file.existsAsFile());

        // f0 9f opens a four-byte UTF-8 sequence, but the next byte is "<", which cannot continue
        // it. The array also holds a terminating zero, so sizeof gives 28 and 27 bytes are
        // written.
        const char broken[] = "<PROPERTIES>\xf0\x9f</PROPERTIES>";
        file.replaceWithData (broken, sizeof (broken) - 1);
        EXPECT_TRUE (setAsideAsAStartDoes (file));
        EXPECT_FALSE (file.existsAsFile());
        // The same 27 bytes show that the file was moved as it was, not decoded and written anew.
        EXPECT_EQ (folder.getFile().getChildFile ("Tessaline.settings.unreadable").getSize(), (juce::int64) sizeof (broken) - 1);

        EXPECT_FALSE (setAsideAsAStartDoes (file));   // nothing there any more

        // Text inside a stored element would stop the framework as it loads the file.
        file.replaceWithText ("<PROPERTIES><VALUE name=\"midiDeviceSettings\"><DEVICESETUP>x<MIDIOUTPUT name=\"A\"/>"
                              "</DEVICESETUP></VALUE></PROPERTIES>");
        EXPECT_TRUE (setAsideAsAStartDoes (file));
        folder.getFile().deleteRecursively();
    }

    TEST (SettingsFile, TextTheXmlReaderMishandlesIsRecognised)
    {
        // Pairs of a text and whether it may be handed to the XML reader. Plain text passes, even
        // when empty or not ASCII: the last case holds the same valid bytes c3 a9 that are refused
        // once they follow an element.
        const std::pair<std::string, bool> cases[] {
            { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES/>", true },
            { "<DEVICESETUP><MIDIOUTPUT name=\"A\"/></DEVICESETUP>", true },
            { "", true },
            { "<PROPERTIES><?x y?>text</PROPERTIES>", false },          // would never return
            { "<?xml version=\"1.0\"?><A><?xml v?>t</A>", false },
            { std::string ("<A>\xc3</A>"), false },                      // not UTF-8
            { std::string ("<A/>caf\xc3\xa9"), false },                 // text the framework cannot write back
            { std::string ("caf\xc3\xa9"), true } };

        for (const auto& [text, safe] : cases)
            EXPECT_EQ (SettingsFileCheck::isSafeValue (text.data(), text.size()), safe) << text;
    }
}

namespace
{
    TEST (SettingsFile, ValuesTheXmlReaderWouldHangOnAreDroppedBeforeAnySave)
    {
        juce::TemporaryFile temporary (".settings");
        // The file itself is sound XML; the trouble is one level down. Once the entities are
        // decoded, windowState holds <A><?x?>t</A>, a processing instruction followed by text,
        // like the cases refused above.
        temporary.getFile().replaceWithText ("<PROPERTIES><VALUE name=\"portNumber\" val=\"9100\"/>"
                                             "<VALUE name=\"windowState\" val=\"&lt;A&gt;&lt;?x?&gt;t&lt;/A&gt;\"/></PROPERTIES>");

        juce::PropertiesFile settings (temporary.getFile(), SettingsFile::createOptions ("Tessaline"));
        // Must come before the first setValue. A save parses each stored value to see whether it
        // can be written as an XML element, so changing portNumber alone would also run the reader
        // over windowState.
        EXPECT_EQ (SettingsFile::dropUnsafeValues (settings), 1);
        EXPECT_FALSE (settings.containsKey ("windowState"));

        settings.setValue ("portNumber", "9200");   // saves at once, and returns
        juce::PropertiesFile reloaded (temporary.getFile(), SettingsFile::createOptions ("Tessaline"));
        EXPECT_EQ (reloaded.getValue ("portNumber"), "9200");
    }
}

#if JUCE_LINUX
 #include <linux/capability.h>
 #include <sys/stat.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

namespace
{
    TEST (SettingsFile, EveryFileThatDoesNotLoadIsSetAsideByteForByte)
    {
        juce::TemporaryFile folder;
        folder.getFile().createDirectory();
        const auto file = folder.getFile().getChildFile ("Tessaline.settings");
        const auto aside = folder.getFile().getChildFile ("Tessaline.settings.unreadable");

        // The last case is faultless for its first 100,000 bytes and breaks off with open elements
        // after them, so a check of the beginning alone would let it through.
        const std::string cases[] {
            "Tessaline settings, please keep",                                    // text, not a properties file
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"portNum",   // half a file
            "<PROPERTIES>" + std::string (100000, ' ') + "<VALUE name=\"x\">" };

        for (const auto& text : cases)
        {
            // Written as raw bytes, because replaceWithText may treat line endings in its own way
            // and the copies are compared with these strings below.
            file.replaceWithData (text.data(), text.size());
            EXPECT_TRUE (setAsideAsAStartDoes (file)) << text.substr (0, 40);
            EXPECT_FALSE (file.existsAsFile());
        }

        juce::StringArray kept;

        // Each one is kept: an earlier copy set aside is never written over.
        EXPECT_TRUE (aside.existsAsFile());

        for (const auto& f : folder.getFile().findChildFiles (juce::File::findFiles, false, "*unreadable*"))
            kept.add (f.loadFileAsString());

        // The folder is listed in no promised order, so both lists are sorted before they are
        // compared. Three equal entries mean that each copy got a name of its own and kept its
        // content.
        kept.sort (false);
        juce::StringArray expected;

        for (const auto& text : cases)
            expected.add (text);

        expected.sort (false);
        EXPECT_EQ (kept, expected);

        // A file too large to be the program's is moved without being read.
        juce::MemoryBlock large (SettingsFileCheck::maxFileSize + 1, true);
        file.replaceWithData (large.getData(), large.getSize());
        EXPECT_TRUE (setAsideAsAStartDoes (file));
        folder.getFile().deleteRecursively();
    }

   #if JUCE_LINUX
    /** While it lives, the calling thread meets file permissions as any user does, root
        included: it drops the two capabilities that let root past them, which belong to
        the thread that sets them, not to the process.
    */
    struct FilePermissionsApply
    {
        // Capabilities are 64 bits wide, and version 3 of the call passes them as two 32-bit
        // halves, hence the arrays of two. CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH is 2, so
        // both bits lie in the first half. Only the effective set is reduced; the permitted set
        // stays whole, which is what allows the destructor to raise them again.
        FilePermissionsApply()
        {
            header.version = _LINUX_CAPABILITY_VERSION_3;
            syscall (SYS_capget, &header, saved);

            __user_cap_data_struct dropped[2] = { saved[0], saved[1] };
            dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            syscall (SYS_capset, &header, dropped);
        }

        // Must run on the thread that constructed the object, as the call changes the calling
        // thread alone.
        ~FilePermissionsApply()   { syscall (SYS_capset, &header, saved); }

        // The zeroed process ID in it stands for the calling thread.
        __user_cap_header_struct header {};
        __user_cap_data_struct saved[2] {};
    };

    TEST (SettingsFile, AFileThatCannotBeReadIsMovedAsideUnreadOrElseNeverWrittenOver)
    {
        juce::TemporaryFile folder;
        folder.getFile().createDirectory();
        const auto file = folder.getFile().getChildFile ("Tessaline.settings");
        const auto aside = folder.getFile().getChildFile ("Tessaline.settings.unreadable");
        const juce::String content ("<PROPERTIES><VALUE name=\"portNumber\" val=\"9100\"/></PROPERTIES>");

        auto options = SettingsFile::createOptions ("Tessaline");
        options.folderName = folder.getFile().getFullPathName();
        ASSERT_EQ (options.getDefaultFile(), file);

        file.replaceWithText (content);
        ::chmod (file.getFullPathName().toRawUTF8(), 0);
        {
            FilePermissionsApply permissions;
            juce::MemoryBlock unread;
            // Guards the test itself: were the file still readable, prepare would simply load it
            // and the checks below would say nothing about unreadable files.
            ASSERT_FALSE (file.loadFileAsData (unread)) << "the file is still readable";

            // A rename needs write permission on the folder, not on the file, so mode 0 does not
            // prevent it. With the path free again, saving may go on.
            EXPECT_FALSE (SettingsFile::prepare (options).options.doNotSave);
            EXPECT_FALSE (file.existsAsFile());
        }
        ::chmod (aside.getFullPathName().toRawUTF8(), 0600);
        EXPECT_EQ (aside.loadFileAsString(), content);

        // Where it cannot be moved either, the program must not save over it.
        file.replaceWithText (content);
        ::chmod (file.getFullPathName().toRawUTF8(), 0);
        ::chmod (folder.getFile().getFullPathName().toRawUTF8(), 0500);
        {
            FilePermissionsApply permissions;
            // Mode 0500 lets the folder be listed and entered but not changed, so the rename fails
            // and the file stays where a save would replace it.
            EXPECT_TRUE (SettingsFile::prepare (options).options.doNotSave);
            EXPECT_TRUE (file.existsAsFile());
        }
        ::chmod (folder.getFile().getFullPathName().toRawUTF8(), 0700);
        ::chmod (file.getFullPathName().toRawUTF8(), 0600);
        EXPECT_EQ (file.loadFileAsString(), content);
        folder.getFile().deleteRecursively();
    }

    /** A settings folder of its own, with the options that point into it. */
    struct SettingsFolderFixture
    {
        SettingsFolderFixture()
        {
            folder.getFile().createDirectory();
            options.folderName = folder.getFile().getFullPathName();
        }

        // Runs before the members are destroyed, so the folder is emptied while its path is still
        // known.
        ~SettingsFolderFixture()   { folder.getFile().deleteRecursively(); }

        juce::File file() const    { return options.getDefaultFile(); }

        juce::TemporaryFile folder;
        juce::PropertiesFile::Options options = SettingsFile::createOptions ("Tessaline");
    };

    TEST (SettingsFile, WhatIsNoOrdinaryFileIsMovedAsideWithoutBeingOpenedForLong)
    {
        // A named pipe blocks whoever opens it to read; /dev/zero never ends and reports
        // size 0. Each is moved aside by its name (the link, never /dev/zero itself).
        const std::function<void (const juce::File&)> makeThem[] {
            [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); },
            [] (const juce::File& f) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, false)); },
        };

        for (const auto& make : makeThem)
        {
            // A new folder for each case, because a second copy set aside in the same one would
            // get a different name from the one expected below.
            SettingsFolderFixture settings;
            make (settings.file());

            const auto prepared = SettingsFile::prepare (settings.options);

            EXPECT_FALSE (prepared.options.doNotSave);
            EXPECT_EQ (prepared.file, settings.file());
            // exists follows a link to its target, so a link left behind is asked about
            // separately.
            EXPECT_FALSE (settings.file().exists() || settings.file().isSymbolicLink());
            EXPECT_TRUE (settings.file().getSiblingFile ("Tessaline.settings.unreadable").exists());
            EXPECT_TRUE (juce::File ("/dev/zero").exists());

            SettingsFile written (prepared.file, prepared.options);
            written.setValue ("portNumber", "9100");
            EXPECT_TRUE (settings.file().loadFileAsString().contains ("9100"));
        }
    }

    TEST (SettingsFile, ALinkIsWrittenThroughAndStaysALink)
    {
        SettingsFolderFixture settings;
        juce::TemporaryFile elsewhere (".settings");
        elsewhere.getFile().replaceWithText ("<PROPERTIES><VALUE name=\"portNumber\" val=\"9100\"/></PROPERTIES>");
        ASSERT_TRUE (elsewhere.getFile().createSymbolicLink (settings.file(), false));

        const auto prepared = SettingsFile::prepare (settings.options);
        // The target is returned, not the link. A save renames a new file over its path, and doing
        // that at the link's path would put an ordinary file in the link's place.
        EXPECT_EQ (prepared.file, elsewhere.getFile());

        {
            SettingsFile written (prepared.file, prepared.options);
            EXPECT_EQ (written.getValue ("portNumber"), "9100");
            written.setValue ("portNumber", "9200");
        }

        EXPECT_TRUE (settings.file().isSymbolicLink());
        EXPECT_TRUE (elsewhere.getFile().loadFileAsString().contains ("9200"));
    }

    TEST (SettingsFile, AFileMarkedReadOnlyIsReadButNeverWritten)
    {
        SettingsFolderFixture settings;
        const juce::String content ("<PROPERTIES><VALUE name=\"portNumber\" val=\"9100\"/></PROPERTIES>");
        settings.file().replaceWithText (content);
        ::chmod (settings.file().getFullPathName().toRawUTF8(), 0444);

        const auto prepared = SettingsFile::prepare (settings.options);
        EXPECT_TRUE (prepared.options.doNotSave);

        {
            SettingsFile kept (prepared.file, prepared.options);
            EXPECT_TRUE (kept.savesNothing());
            EXPECT_EQ (kept.getValue ("portNumber"), "9100");
            kept.setValue ("portNumber", "9200");
            // Tries the second way to a save, the end of a scope. It is declared after kept and so
            // destroyed before it, while the settings object still exists.
            const SettingsFile::SaveTogether once (kept);
            kept.setValue ("windowState", "0 0 400 650");
        }

        EXPECT_EQ (settings.file().loadFileAsString(), content);
    }

    TEST (SettingsFile, AFolderInTheFilesPlaceIsNeverWrittenAndThatIsSaid)
    {
        SettingsFolderFixture settings;
        ASSERT_TRUE (settings.file().createDirectory());

        const auto prepared = SettingsFile::prepare (settings.options);
        EXPECT_TRUE (prepared.options.doNotSave);

        SettingsFile kept (prepared.file, prepared.options);
        EXPECT_TRUE (kept.savesNothing());
        kept.setValue ("portNumber", "9200");
        EXPECT_TRUE (settings.file().isDirectory());
        EXPECT_EQ (settings.file().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
   #endif

    TEST (SettingsFile, ValuesSetTogetherAreWrittenOnceWhenTheLastScopeEnds)
    {
        juce::TemporaryFile temporary (".settings");
        SettingsFile settings (temporary.getFile(), SettingsFile::createOptions ("Tessaline"));
        settings.setValue ("portNumber", "9100");
        const auto before = temporary.getFile().loadFileAsString();
        ASSERT_TRUE (before.contains ("9100"));

        {
            const SettingsFile::SaveTogether outer (settings);
            settings.setValue ("portNumber", "9200");
            {
                const SettingsFile::SaveTogether inner (settings);
                settings.setValue ("windowState", "0 0 400 650");
            }
            settings.setValue ("connectionSettingsVisible", "1");

            // By now the inner scope has ended and another value has followed it, yet the file is
            // unchanged: leaving a nested scope must not write while an outer one is open.
            EXPECT_EQ (temporary.getFile().loadFileAsString(), before);
            EXPECT_TRUE (settings.needsToBeSaved());
        }

        const auto after = temporary.getFile().loadFileAsString();
        EXPECT_TRUE (after.contains ("9200") && after.contains ("0 0 400 650") && after.contains ("connectionSettingsVisible"));
        EXPECT_FALSE (settings.needsToBeSaved());

        // Outside any scope each change is written at once again.
        settings.setValue ("portNumber", "9300");
        EXPECT_TRUE (temporary.getFile().loadFileAsString().contains ("9300"));
    }

   #if JUCE_LINUX
    /** While it lives, files this process writes may grow to `bytes` and no further: a
        write across the limit is cut short, as on a disk with that much room left.
    */
    struct FileSizeLimit
    {
        explicit FileSizeLimit (rlim_t bytes)
        {
            ::getrlimit (RLIMIT_FSIZE, &before);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit = before;
            limit.rlim_cur = bytes;
            ::setrlimit (RLIMIT_FSIZE, &limit);
        }

        ~FileSizeLimit()
        {
            ::setrlimit (RLIMIT_FSIZE, &before);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit before {};
        void (*previousHandler) (int) = nullptr;
    };

    juce::Array<juce::File> filesIn (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, false, "*");
    }

    TEST (SettingsFile, ASaveCutShortKeepsTheOldFileAndSaysSo)
    {
        juce::TemporaryFile folder;
        folder.getFile().createDirectory();
        const auto file = folder.getFile().getChildFile ("Tessaline.settings");

        SettingsFile settings (file, SettingsFile::createOptions ("Tessaline"));
        juce::StringArray said;
        settings.setSaveFailureListener ([&said] (const juce::String& line) { said.add (line); });

        // A file of two pages, as the user's is with a few MIDI outputs named.
        settings.setValue ("portNumber", "9002");
        settings.setValue ("selectedMidiOutputs", juce::String::repeatedString ("VirMIDI 0-0;", 600));
        juce::MemoryBlock good;
        ASSERT_TRUE (file.loadFileAsData (good));
        ASSERT_GT (good.getSize(), (size_t) 4096);

        for (const rlim_t room : { (rlim_t) 0, (rlim_t) 4096, (rlim_t) good.getSize() - 1 })
        {
            SCOPED_TRACE (std::to_string (room) + " bytes of room");
            said.clear();
            {
                const FileSizeLimit limit (room);
                settings.setValue ("portNumber", "9100");
                settings.setValue ("portNumber", "9200");
            }

            juce::MemoryBlock now;
            ASSERT_TRUE (file.loadFileAsData (now));
            EXPECT_EQ (now, good);
            EXPECT_EQ (filesIn (folder.getFile()), juce::Array<juce::File> { file }) << "a temporary file was left";
            EXPECT_TRUE (settings.needsToBeSaved());
            ASSERT_EQ (said.size(), 1) << "one line for a run of failed saves";
            EXPECT_TRUE (said[0].contains (file.getFullPathName())) << said[0];

            // A later start reads the settings from before, not defaults.
            EXPECT_EQ (juce::PropertiesFile (file, SettingsFile::createOptions ("Tessaline")).getValue ("portNumber"), "9002");

            // Room again: the next save writes everything, and the first failure after
            // it is said again.
            settings.setValue ("portNumber", "9002");
            EXPECT_FALSE (settings.needsToBeSaved());
            good.reset();
            ASSERT_TRUE (file.loadFileAsData (good));
        }
    }

    TEST (SettingsFile, ValuesLeftUnsavedAtTheEndAreWrittenWholeOrNotAtAll)
    {
        juce::TemporaryFile folder;
        folder.getFile().createDirectory();
        const auto file = folder.getFile().getChildFile ("Tessaline.settings");
        const auto padding = juce::String::repeatedString ("x", 6000);

        {
            SettingsFile settings (file, SettingsFile::createOptions ("Tessaline"));
            settings.setValue ("portNumber", "9002");
            settings.setValue ("padding", padding);
        }

        juce::MemoryBlock good;
        ASSERT_TRUE (file.loadFileAsData (good));

        {
            auto settings = std::make_unique<SettingsFile> (file, SettingsFile::createOptions ("Tessaline"));
            const FileSizeLimit limit (4096);
            {
                // As at a quit: the changes are held, and the file is written at the end.
                const SettingsFile::SaveTogether once (*settings);
                settings->setValue ("portNumber", "9300");
            }
            settings->setValue ("windowState", "1 2 400 650");
            settings = nullptr;
        }

        juce::MemoryBlock now;
        ASSERT_TRUE (file.loadFileAsData (now));
        EXPECT_EQ (now, good);
        EXPECT_EQ (filesIn (folder.getFile()), juce::Array<juce::File> { file });

        {
            SettingsFile settings (file, SettingsFile::createOptions ("Tessaline"));
            settings.setValue ("portNumber", "9300");
        }

        EXPECT_EQ (juce::PropertiesFile (file, SettingsFile::createOptions ("Tessaline")).getValue ("portNumber"), "9300");
        EXPECT_EQ (juce::PropertiesFile (file, SettingsFile::createOptions ("Tessaline")).getValue ("padding"), padding);
    }

    TEST (SettingsFile, ASaveKeepsTheFilesAccessRights)
    {
        juce::TemporaryFile temporary (".settings");
        const auto path = temporary.getFile().getFullPathName();
        temporary.getFile().replaceWithText ("<PROPERTIES/>");
        ::chmod (path.toRawUTF8(), 0640);

        const auto modeOf = [&path]
        {
            struct stat info {};
            ::stat (path.toRawUTF8(), &info);
            return (int) (info.st_mode & 07777);
        };

        {
            // Every save, the ones while the program runs as much as the one at its end.
            SettingsFile settings (temporary.getFile(), SettingsFile::createOptions ("Tessaline"));
            settings.setValue ("portNumber", "9100");
            EXPECT_EQ (modeOf(), 0640);

            const SettingsFile::SaveTogether once (settings);
            settings.setValue ("portNumber", "9200");
        }

        EXPECT_EQ (modeOf(), 0640);
        EXPECT_TRUE (temporary.getFile().loadFileAsString().contains ("9200"));
    }
   #endif

    TEST (SettingsFile, TemporaryFilesOfKilledSavesAreRemovedAtStart)
    {
        juce::TemporaryFile folder;
        folder.getFile().createDirectory();

        auto options = SettingsFile::createOptions ("Tessaline");
        options.folderName = folder.getFile().getFullPathName();
        options.getDefaultFile().replaceWithText ("<PROPERTIES/>");

        const auto make = [&] (const char* name, int minutesOld)
        {
            const auto file = folder.getFile().getChildFile (name);
            file.replaceWithText ("<PROPERTIES/>");
            file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (minutesOld));
            return file;
        };

        struct Case { const char* name; int minutesOld; bool removed; };
        const Case cases[] {
            { "Tessaline_temp5a3c91e0.settings", 10, true },
            { "Tessaline_temp5a3c91e0_2.settings", 10, true },           // the framework's second try at a name
            { "Tessaline_temp5a3c91ef2.settings", 10, true },
            { "Tessaline_temp77f00d12.settings", 0, false },         // another copy saving now (earlier versions)
            { "Other_temp5a3c91e0.settings", 10, false },
            { "Tessaline_template.settings", 10, false },            // the user's own files
            { "Tessaline_temporary backup.settings", 10, false },
            { "Tessaline_temp.settings", 10, false },
            { "Tessaline_temp5a3c91e0.settings.bak", 10, false },
            { "Tessaline_temp123456789.settings", 10, false },
            { "Tessaline_temp5a3c91e.settings", 10, true },              // a number the hex of which has 7 digits
            { "Tessaline_temp1.settings", 10, false },                   // names of the user's that look like hex
            { "Tessaline_tempcafe.settings", 10, false },
            { "Tessaline_temp20230115.settings", 10, false },            // a dated copy of the user's
            { ".Tessaline.settings.saving-0a1b2c3d", 10, true },         // this version's own
            { ".Tessaline.settings.saving-9e8f7a6b", 0, false },         // another copy saving now
            { ".Tessaline.settings.saving-0a1b2c3d.bak", 10, false },
            { ".Tessaline.settings.saving-", 10, false },
        };

        for (const auto& c : cases)
            make (c.name, c.minutesOld);

        SettingsFile::prepare (options);

        for (const auto& c : cases)
            EXPECT_EQ (! folder.getFile().getChildFile (c.name).exists(), c.removed) << c.name;

        EXPECT_TRUE (options.getDefaultFile().exists());
        folder.getFile().deleteRecursively();
    }
}

/*
 * Tests where the settings file lives and how it is checked, loaded and saved, using real files in
 * temporary places. Order matters throughout: a file the framework could not load is moved aside
 * before PropertiesFile opens it, and stored values that would be unsafe to parse are dropped
 * after loading but before the first save. prepareSettingsFile does its work before loading and
 * returns options whose doNotSave tells whether the file may be written. PreservedFileMode wraps a
 * save and puts the access rights back. The tests that depend on file permissions are built on
 * Linux only.
 */
#include "app/Application.h"
#include "app/PreservedFileMode.h"
#include "common/SettingsFileCheck.h"

#include <gtest/gtest.h>

namespace
{
    TEST (SettingsFile, OptionsAreTheProgramsOwn)
    {
        const auto options = Application::createSettingsFileOptions ("Tessaline");

        EXPECT_EQ (options.applicationName, "Tessaline");
        EXPECT_EQ (options.filenameSuffix, ".settings");
        EXPECT_EQ (options.folderName, "Kalvetrix");
        // JUCE uses this folder on macOS only.
        EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
        EXPECT_FALSE (options.commonToAllUsers);
        EXPECT_FALSE (options.ignoreCaseOfKeyNames);
        EXPECT_FALSE (options.doNotSave);
        // Zero makes PropertiesFile save within each change. A positive value would start a timer,
        // and a negative one would leave saving to an explicit call or the destructor.
        EXPECT_EQ (options.millisecondsBeforeSaving, 0);
        EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
        EXPECT_EQ (options.processLock, nullptr);
    }

    TEST (SettingsFile, LivesInTheMakersFolderUnderTheUsersSettings)
    {
        const auto file = Application::createSettingsFileOptions ("Tessaline").getDefaultFile();

        EXPECT_EQ (file.getFileName(), "Tessaline.settings");
        EXPECT_EQ (file.getParentDirectory().getFileName(), "Kalvetrix");
       #if JUCE_WINDOWS
        EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
                   juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
       #elif JUCE_LINUX
        // On Linux JUCE starts a user's settings path at the home directory and adds folderName as
        // it stands, with no dot before it.
        EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
                   juce::File::getSpecialLocation (juce::File::userHomeDirectory));
       #endif
    }

    TEST (SettingsFile, EveryChangeIsWrittenAtOnceAndKeysAreCaseSensitive)
    {
        juce::TemporaryFile temporary (".settings");
        const auto options = Application::createSettingsFileOptions ("Tessaline");

        {
            juce::PropertiesFile props (temporary.getFile(), options);
            props.setValue ("portNumber", "9100");
            // Checked while props is alive, because its destructor saves too and would hide a
            // change that had not been written at once.
            EXPECT_FALSE (props.needsToBeSaved());
        }

        juce::PropertiesFile reloaded (temporary.getFile(), options);
        EXPECT_EQ (reloaded.getValue ("portNumber"), "9100");
        // The key differs from the stored one only in its first letter, so it would be found if
        // case were ignored.
        EXPECT_FALSE (reloaded.containsKey ("PortNumber"));
    }
}

namespace
{
    TEST (SettingsFile, TextThatIsNotUtf8IsSetAsideAndValidTextIsKept)
    {
        juce::TemporaryFile folder;
        folder.getFile().createDirectory();
        const auto file = folder.getFile().getChildFile ("Tessaline.settings");

        file.replaceWithText ("<PROPERTIES><VALUE name=\"portNumber\" val=\"9100\"/></PROPERTIES>");
        // False means the file was left where it is, ready to be loaded.
        EXPECT_FALSE (Application::setAsideIfUnreadable (file));
        EXPECT_TRUE (file.existsAsFile());

        // F0 opens a four-byte UTF-8 sequence, but only one more byte of it follows before the
        // closing tag.
        const char broken[] = "<PROPERTIES>\xf0\x9f</PROPERTIES>";
        // sizeof counts the terminating zero of the literal, so one is taken off to write the text
        // alone.
        file.replaceWithData (broken, sizeof (broken) - 1);
        EXPECT_TRUE (Application::setAsideIfUnreadable (file));
        EXPECT_FALSE (file.existsAsFile());
        EXPECT_EQ (folder.getFile().getChildFile ("Tessaline.settings.unreadable").getSize(), (juce::int64) sizeof (broken) - 1);

        EXPECT_FALSE (Application::setAsideIfUnreadable (file));   // nothing there any more

        // Text inside a stored element would stop the framework as it loads the file.
        file.replaceWithText ("<PROPERTIES><VALUE name=\"midiDeviceSettings\"><DEVICESETUP>x<MIDIOUTPUT name=\"A\"/>"
                              "</DEVICESETUP></VALUE></PROPERTIES>");
        // These bytes are valid UTF-8 and the elements are properly closed, so only a look at the
        // structure can find the fault. The stray text is the x beside MIDIOUTPUT.
        EXPECT_TRUE (Application::setAsideIfUnreadable (file));
        folder.getFile().deleteRecursively();
    }

    TEST (SettingsFile, TextTheXmlReaderMishandlesIsRecognised)
    {
        // Each text is paired with the expected answer. A declaration at the very start is
        // accepted, but a processing instruction inside an element with text after it is not.
        // Empty text and plain text without markup pass, while the same plain text after a closed
        // element fails.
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
            EXPECT_EQ (Application::isSafeXmlText (text.data(), text.size()), safe) << text;
    }
}

namespace
{
    TEST (SettingsFile, ValuesTheXmlReaderWouldHangOnAreDroppedBeforeAnySave)
    {
        juce::TemporaryFile temporary (".settings");
        // The file itself is sound. The value of windowState is escaped XML, which reads back as
        // an element holding a processing instruction and then text, the form rejected in the test
        // above.
        temporary.getFile().replaceWithText ("<PROPERTIES><VALUE name=\"portNumber\" val=\"9100\"/>"
                                             "<VALUE name=\"windowState\" val=\"&lt;A&gt;&lt;?x?&gt;t&lt;/A&gt;\"/></PROPERTIES>");

        juce::PropertiesFile settings (temporary.getFile(), Application::createSettingsFileOptions ("Tessaline"));
        // PropertiesFile tries to parse each value as XML when it writes the file, so the value
        // has to be gone before setValue saves. The count of 1 shows that portNumber was kept.
        EXPECT_EQ (Application::dropUnsafeValues (settings), 1);
        EXPECT_FALSE (settings.containsKey ("windowState"));

        settings.setValue ("portNumber", "9200");   // saves at once, and returns
        juce::PropertiesFile reloaded (temporary.getFile(), Application::createSettingsFileOptions ("Tessaline"));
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

        // The third text goes wrong only after 100000 spaces, out of reach of a check that looks
        // at the beginning alone.
        const std::string cases[] {
            "Tessaline settings, please keep",                                    // text, not a properties file
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"portNum",   // half a file
            "<PROPERTIES>" + std::string (100000, ' ') + "<VALUE name=\"x\">" };

        for (const auto& text : cases)
        {
            // Each round puts another broken file under the same name. From the second round on
            // the plain .unreadable name is taken, so the move has to find a free one.
            file.replaceWithData (text.data(), text.size());
            // The message is cut to 40 characters because the third text is over 100000 long.
            EXPECT_TRUE (Application::setAsideIfUnreadable (file)) << text.substr (0, 40);
            EXPECT_FALSE (file.existsAsFile());
        }

        juce::StringArray kept;

        // Each one is kept: an earlier copy set aside is never written over.
        EXPECT_TRUE (aside.existsAsFile());

        for (const auto& f : folder.getFile().findChildFiles (juce::File::findFiles, false, "*unreadable*"))
            kept.add (f.loadFileAsString());

        // A directory search promises no order, so both lists are sorted the same way before they
        // are compared.
        kept.sort (false);
        juce::StringArray expected;

        for (const auto& text : cases)
            expected.add (text);

        expected.sort (false);
        EXPECT_EQ (kept, expected);

        // A file too large to be the program's is moved without being read.
        juce::MemoryBlock large (SettingsFileCheck::maxFileSize + 1, true);
        // One byte over maxFileSize, the closest case above the limit.
        file.replaceWithData (large.getData(), large.getSize());
        EXPECT_TRUE (Application::setAsideIfUnreadable (file));
        folder.getFile().deleteRecursively();
    }

   #if JUCE_LINUX
    /** While it lives, the calling thread meets file permissions as any user does, root
        included: it drops the two capabilities that let root past them, which belong to
        the thread that sets them, not to the process.
    */
    struct FilePermissionsApply
    {
        FilePermissionsApply()
        {
            // Version 3 splits the capability bits into two 32-bit halves, which is why saved and
            // dropped have two elements. The header's pid stays zero, meaning the calling thread.
            header.version = _LINUX_CAPABILITY_VERSION_3;
            syscall (SYS_capget, &header, saved);

            __user_cap_data_struct dropped[2] = { saved[0], saved[1] };
            // Both capabilities have numbers below 32 and so lie in the first half. Only the
            // effective set is changed: the permitted set keeps them, which allows the destructor
            // to bring them back.
            dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            syscall (SYS_capset, &header, dropped);
        }

        ~FilePermissionsApply()   { syscall (SYS_capset, &header, saved); }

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

        auto options = Application::createSettingsFileOptions ("Tessaline");
        // An absolute path here takes the place of the usual folder in the user's home. The
        // assertion below ends the test before anything is written if the path is not the
        // temporary one.
        options.folderName = folder.getFile().getFullPathName();
        ASSERT_EQ (options.getDefaultFile(), file);

        file.replaceWithText (content);
        ::chmod (file.getFullPathName().toRawUTF8(), 0);
        {
            FilePermissionsApply permissions;
            juce::MemoryBlock unread;
            // Makes sure that mode 0 really blocks reading on this thread; otherwise the checks
            // below would prove nothing.
            ASSERT_FALSE (file.loadFileAsData (unread)) << "the file is still readable";

            // Renaming needs write access to the folder, not to the file, so an unreadable file
            // can still be moved. The name is then free, and saving stays allowed.
            EXPECT_FALSE (Application::prepareSettingsFile (options).doNotSave);
            EXPECT_FALSE (file.existsAsFile());
        }
        ::chmod (aside.getFullPathName().toRawUTF8(), 0600);
        EXPECT_EQ (aside.loadFileAsString(), content);

        // Where it cannot be moved either, the program must not save over it.
        file.replaceWithText (content);
        ::chmod (file.getFullPathName().toRawUTF8(), 0);
        ::chmod (folder.getFile().getFullPathName().toRawUTF8(), 0500);
        {
            // Mode 0500 lets the folder be entered and listed but not changed, so a rename inside
            // it fails.
            FilePermissionsApply permissions;
            EXPECT_TRUE (Application::prepareSettingsFile (options).doNotSave);
            EXPECT_TRUE (file.existsAsFile());
        }
        ::chmod (folder.getFile().getFullPathName().toRawUTF8(), 0700);
        ::chmod (file.getFullPathName().toRawUTF8(), 0600);
        // The old content is still there under its own name. The folder is writable again by now,
        // which the deletion below needs.
        EXPECT_EQ (file.loadFileAsString(), content);
        folder.getFile().deleteRecursively();
    }

    TEST (SettingsFile, ASaveKeepsTheFilesAccessRights)
    {
        juce::TemporaryFile temporary (".settings");
        const auto path = temporary.getFile().getFullPathName();
        temporary.getFile().replaceWithText ("<PROPERTIES/>");
        ::chmod (path.toRawUTF8(), 0444);

        const auto modeOf = [&path]
        {
            struct stat info {};
            ::stat (path.toRawUTF8(), &info);
            // The mask drops the file type bits and keeps the permission, set-id and sticky bits,
            // so the result compares directly with 0444.
            return (int) (info.st_mode & 07777);
        };

        {
            // Declared before settings and so destroyed after it: the rights are put back once
            // settings can no longer save.
            const PreservedFileMode keepMode (temporary.getFile());
            juce::PropertiesFile settings (temporary.getFile(), Application::createSettingsFileOptions ("Tessaline"));
            settings.setValue ("portNumber", "9100");

            // The framework has moved a new file into place, with rights of its own.
            EXPECT_NE (modeOf(), 0444);
        }

        // keepMode has been destroyed by now, so the rights are those the file had before the
        // save, with the new content in place.
        EXPECT_EQ (modeOf(), 0444);
        EXPECT_TRUE (temporary.getFile().loadFileAsString().contains ("9100"));
    }
   #endif

    TEST (SettingsFile, TemporaryFilesOfKilledSavesAreRemovedAtStart)
    {
        juce::TemporaryFile folder;
        folder.getFile().createDirectory();

        auto options = Application::createSettingsFileOptions ("Tessaline");
        // Keeps the search for leftovers inside the temporary folder, away from the user's own
        // settings.
        options.folderName = folder.getFile().getFullPathName();
        options.getDefaultFile().replaceWithText ("<PROPERTIES/>");

        const auto make = [&] (const char* name, int minutesOld)
        {
            const auto file = folder.getFile().getChildFile (name);
            file.replaceWithText ("<PROPERTIES/>");
            // Set after the text is written, because writing would renew the time.
            file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (minutesOld));
            return file;
        };

        // Only this file meets both conditions, the program's own name before _temp and an age
        // that rules out a save in progress. Each of the next two fails one of them: the first is
        // too new, the second has another name.
        const auto stale = make ("Tessaline_temp5a3c91e0.settings", 10);
        const auto beingWritten = make ("Tessaline_temp77f00d12.settings", 0);   // another copy saving now
        const auto someoneElses = make ("Other_temp5a3c91e0.settings", 10);

        Application::prepareSettingsFile (options);

        EXPECT_FALSE (stale.exists());
        EXPECT_TRUE (beingWritten.exists());
        EXPECT_TRUE (someoneElses.exists());
        // The settings file has just been written and shares the prefix, but without _temp in its
        // name it must stay.
        EXPECT_TRUE (options.getDefaultFile().exists());
        folder.getFile().deleteRecursively();
    }
}

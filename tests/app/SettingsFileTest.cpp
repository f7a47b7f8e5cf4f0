#include "app/Application.h"

#include <gtest/gtest.h>

namespace
{
    TEST (SettingsFile, OptionsAreTheProgramsOwn)
    {
        const auto options = Application::createSettingsFileOptions ("Tessaline");

        EXPECT_EQ (options.applicationName, "Tessaline");
        EXPECT_EQ (options.filenameSuffix, ".settings");
        EXPECT_EQ (options.folderName, "Kalvetrix");
        EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
        EXPECT_FALSE (options.commonToAllUsers);
        EXPECT_FALSE (options.ignoreCaseOfKeyNames);
        EXPECT_FALSE (options.doNotSave);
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
            EXPECT_FALSE (props.needsToBeSaved());
        }

        juce::PropertiesFile reloaded (temporary.getFile(), options);
        EXPECT_EQ (reloaded.getValue ("portNumber"), "9100");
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
        EXPECT_FALSE (Application::setAsideIfUnreadable (file));
        EXPECT_TRUE (file.existsAsFile());

        const char broken[] = "<PROPERTIES>\xf0\x9f</PROPERTIES>";
        file.replaceWithData (broken, sizeof (broken) - 1);
        EXPECT_TRUE (Application::setAsideIfUnreadable (file));
        EXPECT_FALSE (file.existsAsFile());
        EXPECT_EQ (folder.getFile().getChildFile ("Tessaline.settings.unreadable").getSize(), (juce::int64) sizeof (broken) - 1);

        EXPECT_FALSE (Application::setAsideIfUnreadable (file));   // nothing there any more

        // Text inside a stored element would stop the framework as it loads the file.
        file.replaceWithText ("<PROPERTIES><VALUE name=\"midiDeviceSettings\"><DEVICESETUP>x<MIDIOUTPUT name=\"A\"/>"
                              "</DEVICESETUP></VALUE></PROPERTIES>");
        EXPECT_TRUE (Application::setAsideIfUnreadable (file));
        folder.getFile().deleteRecursively();
    }

    TEST (SettingsFile, TextTheXmlReaderMishandlesIsRecognised)
    {
        const std::pair<std::string, bool> cases[] {
            { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES/>", true },
            { "<DEVICESETUP><MIDIOUTPUT name=\"A\"/></DEVICESETUP>", true },
            { "", true },
            { "<PROPERTIES><?x y?>text</PROPERTIES>", false },          // would never return
            { "<?xml version=\"1.0\"?><A><?xml v?>t</A>", false },
            { std::string ("<A>\xc3</A>"), false },                      // not UTF-8
            { std::string ("<A>caf\xc3\xa9</A>"), true } };

        for (const auto& [text, safe] : cases)
            EXPECT_EQ (Application::isSafeXmlText (text.data(), text.size()), safe) << text;
    }
}

namespace
{
    TEST (SettingsFile, ValuesTheXmlReaderWouldHangOnAreDroppedBeforeAnySave)
    {
        juce::TemporaryFile temporary (".settings");
        temporary.getFile().replaceWithText ("<PROPERTIES><VALUE name=\"portNumber\" val=\"9100\"/>"
                                             "<VALUE name=\"windowState\" val=\"&lt;A&gt;&lt;?x?&gt;t&lt;/A&gt;\"/></PROPERTIES>");

        juce::PropertiesFile settings (temporary.getFile(), Application::createSettingsFileOptions ("Tessaline"));
        EXPECT_EQ (Application::dropUnsafeValues (settings), 1);
        EXPECT_FALSE (settings.containsKey ("windowState"));

        settings.setValue ("portNumber", "9200");   // saves at once, and returns
        juce::PropertiesFile reloaded (temporary.getFile(), Application::createSettingsFileOptions ("Tessaline"));
        EXPECT_EQ (reloaded.getValue ("portNumber"), "9200");
    }
}

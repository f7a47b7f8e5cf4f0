// What may reach the framework's XML reader from the settings file. Each refused case
// below either crashes, hangs or overruns a buffer in that reader, cannot be written
// back, or is simply not a properties file (which the program would otherwise replace
// by a default one at quit).

#include "settings/SettingsFile.h"
#include "bridge/MidiDeviceManager.h"
#include "settings/SettingsFileCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    /** A file as the framework's properties file writes it, MIDI state included. */
    std::string savedFile()
    {
        juce::TemporaryFile temporary (".settings");
        {
            juce::PropertiesFile settings (temporary.getFile(), SettingsFile::createOptions ("Tessaline"));
            settings.setValue ("windowState", "0 0 700 800");
            settings.setValue ("portNumber", "9001");
            juce::XmlElement state ("DEVICESETUP");
            state.createNewChildElement ("MIDIOUTPUT")->setAttribute ("name", juce::CharPointer_UTF8 ("Caf\xc3\xa9 \"1\" & <2>\n"));
            settings.setValue ("midiDeviceSettings", &state);
            settings.setValue ("connectionSettingsVisible", true);
        }
        return temporary.getFile().loadFileAsString().toStdString();
    }

    std::string nested (const std::string& name, int depth)
    {
        std::string text;

        for (int i = 0; i < depth; ++i)
            text += "<" + name + ">";

        for (int i = 0; i < depth; ++i)
            text += "</" + name + ">";

        return text;
    }

    std::string repeated (const std::string& piece, int count)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += piece;

        return text;
    }

    std::string fromHex (const char* hex)
    {
        std::string bytes;

        for (; hex[0] != 0 && hex[1] != 0; hex += 2)
            bytes += (char) std::stoi (std::string (hex, 2), nullptr, 16);

        return bytes;
    }

    bool loadable (const std::string& text)  { return SettingsFileCheck::isLoadable (text.data(), text.size()); }

    TEST (SettingsFileCheck, WhatTheFrameworkWritesIsLoadableAndNoPartOfItIs)
    {
        const auto file = savedFile();
        ASSERT_TRUE (file.find ("DEVICESETUP") != std::string::npos);
        EXPECT_TRUE (loadable (file));

        // Half a file, as a crash during a save by another program could leave it.
        const auto end = file.find_last_not_of (" \r\n") + 1;

        for (size_t size = 0; size < end; ++size)
            EXPECT_FALSE (loadable (file.substr (0, size))) << "the first " << size << " bytes";
    }

    struct TextCase
    {
        const char* name;
        std::string text;
        bool loadable;
    };

    void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name; }

    class SettingsFileText : public ::testing::TestWithParam<TextCase> {};

    TEST_P (SettingsFileText, IsLoadableOnlyWhenTheFrameworkHandlesIt)
    {
        EXPECT_EQ (loadable (GetParam().text), GetParam().loadable);
    }

    const std::string value = "<VALUE name=\"midiDeviceSettings\">";

    INSTANTIATE_TEST_SUITE_P (Cases, SettingsFileText, ::testing::Values (
        TextCase { "Minimal",           "<PROPERTIES/>", true },
        TextCase { "DeclarationAndBom", "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n</PROPERTIES>\n", true },
        TextCase { "Comment",           "<PROPERTIES><!-- a note --><VALUE name=\"a\" val='1'/></PROPERTIES>", true },
        TextCase { "References",        "<PROPERTIES><VALUE name=\"a\" val=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x1F600;\"/></PROPERTIES>", true },
        TextCase { "DeepestAllowed",    "<PROPERTIES>" + nested ("a", SettingsFileCheck::maxDepth - 1) + "</PROPERTIES>", true },
        TextCase { "OneLevelTooDeep",   "<PROPERTIES>" + nested ("a", SettingsFileCheck::maxDepth) + "</PROPERTIES>", false },
        // A hundred thousand levels overflow the stack of the framework's reader.
        TextCase { "HundredThousandDeep", "<PROPERTIES>" + value + nested ("a", 100000) + "</VALUE></PROPERTIES>", false },
        // An element, then character references cut off by the end of the file: the
        // framework's reader reads past its buffer.
        TextCase { "CutOffReferences",  fromHex ("3c4f3e0a2a2e260a2a2e262623786d2623786d2626237865"), false },
        TextCase { "CutOffInAttribute", "<PROPERTIES><VALUE name=\"a\" val=\"&#x4", false },
        // The framework's reader copies the value once per reference: this one took it
        // more than ten seconds.
        TextCase { "ManyReferencesInOneValue", "<PROPERTIES><VALUE name=\"a\" val=\"" + repeated ("&lt;a&gt;", 50000) + "\"/></PROPERTIES>", false },
        TextCase { "ReferencesUpToTheLimit", "<PROPERTIES><VALUE name=\"a\" val=\"" + repeated ("&amp;", SettingsFileCheck::maxReferencesPerValue) + "\"/></PROPERTIES>", true },
        TextCase { "UnknownEntity",     "<PROPERTIES><VALUE name=\"a\" val=\"&nbsp;\"/></PROPERTIES>", false },
        TextCase { "NulReference",      "<PROPERTIES><VALUE name=\"a\" val=\"&#0;\"/></PROPERTIES>", false },
        TextCase { "SurrogateReference", "<PROPERTIES><VALUE name=\"a\" val=\"&#xD800;\"/></PROPERTIES>", false },
        TextCase { "BareAmpersand",     "<PROPERTIES><VALUE name=\"a\" val=\"a & b\"/></PROPERTIES>", false },
        TextCase { "TextInAValue",      "<PROPERTIES>" + value + "<DEVICESETUP>x</DEVICESETUP></VALUE></PROPERTIES>", false },
        TextCase { "ProcessingInstruction", "<PROPERTIES><?x y?></PROPERTIES>", false },
        TextCase { "Doctype",           "<!DOCTYPE PROPERTIES><PROPERTIES/>", false },
        TextCase { "Cdata",             "<PROPERTIES><![CDATA[x]]></PROPERTIES>", false },
        TextCase { "OtherRoot",         "<SETTINGS><VALUE name=\"a\" val=\"1\"/></SETTINGS>", false },
        TextCase { "TwoRoots",          "<PROPERTIES/><PROPERTIES/>", false },
        TextCase { "MismatchedEndTag",  "<PROPERTIES><VALUE name=\"a\"></VALUX></PROPERTIES>", false },
        TextCase { "UnquotedAttribute", "<PROPERTIES><VALUE name=a/></PROPERTIES>", false },
        TextCase { "AngleInAttribute",  "<PROPERTIES><VALUE name=\"<a\"/></PROPERTIES>", false },
        TextCase { "PlainText",         "Tessaline settings, please keep", false },
        TextCase { "NotUtf8",           "<PROPERTIES><VALUE name=\"caf\xe9\"/></PROPERTIES>", false },
        TextCase { "Empty",             "", false }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (SettingsFileCheck, LargeFilesAndManyValuesAreRefusedBeforeParsing)
    {
        std::string manyValues = "<PROPERTIES>";

        for (int i = 0; i <= SettingsFileCheck::maxValues; ++i)
            manyValues += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"v\"/>";

        EXPECT_FALSE (loadable (manyValues + "</PROPERTIES>"));

        const auto padded = "<PROPERTIES/>" + std::string (SettingsFileCheck::maxFileSize, ' ');
        EXPECT_FALSE (loadable (padded));
        EXPECT_TRUE (loadable (padded.substr (0, SettingsFileCheck::maxFileSize)));
    }

    /** What the framework's properties file writes after loading this text. */
    std::string savedAgain (const std::string& text)
    {
        juce::TemporaryFile temporary (".settings");
        temporary.getFile().replaceWithData (text.data(), text.size());
        {
            juce::PropertiesFile settings (temporary.getFile(), SettingsFile::createOptions ("Tessaline"));
            settings.setNeedsToBeSaved (true);
        }
        return temporary.getFile().loadFileAsString().toStdString();
    }

    TEST (SettingsFileCheck, WhatItAcceptsIsAcceptedAgainOnceSaved)
    {
        // One value full of raw characters that the framework's writer turns into
        // references: up to the limit the saved file passes again; past it the file is
        // refused, or the program would write a file it then refuses to read.
        const std::pair<const char*, std::string> characters[] {
            { "control", "\x15" }, { "non-ASCII", "\xc3\xa9" }, { "caret", "^" }, { "line feed", "\n" }, { "quote", "\"" } };
        constexpr auto limit = SettingsFileCheck::maxReferencesPerValue;

        for (const auto& [name, character] : characters)
        {
            for (const auto count : { limit, limit + 1 })
            {
                const auto file = "<PROPERTIES><VALUE name=\"a\" val='" + repeated (character, count) + "'/></PROPERTIES>";
                EXPECT_EQ (loadable (file), count <= limit) << count << " x " << name;

                if (count <= limit)
                    EXPECT_TRUE (loadable (savedAgain (file))) << count << " x " << name;
            }
        }
    }

    // The most MIDI state the program keeps (every remembered input and output, each
    // name as long as it keeps and made of characters the writer turns into references)
    // is saved as a file the check accepts: a program's own file is never set aside.
    TEST (SettingsFileCheck, TheLargestMidiStateTheProgramKeepsIsLoadableOnceSaved)
    {
        for (const auto* character : { "\xc3\xa9", "&", "\"", "\x15" })
        {
            const auto name = juce::String::repeatedString (juce::CharPointer_UTF8 (character), MidiDeviceManager::maxDeviceNameLength);
            juce::XmlElement state ("DEVICESETUP");

            for (int i = 0; i < MidiDeviceManager::maxRememberedInputs; ++i)
                state.createNewChildElement ("MIDIINPUT")->setAttribute ("name", name.substring (0, name.length() - 3) + juce::String (i).paddedLeft ('0', 3));

            for (int i = 0; i < MidiDeviceManager::maxRememberedOutputs; ++i)
                state.createNewChildElement ("MIDIOUTPUT")->setAttribute ("name", name.substring (0, name.length() - 2) + juce::String (i).paddedLeft ('0', 2));

            juce::TemporaryFile temporary (".settings");
            {
                juce::PropertiesFile settings (temporary.getFile(), SettingsFile::createOptions ("Tessaline"));
                settings.setValue ("midiDeviceSettings", &state);
            }

            const auto file = temporary.getFile().loadFileAsString().toStdString();
            EXPECT_TRUE (loadable (file)) << character;
        }
    }

    TEST (SettingsFileCheck, StoredValuesArePlainTextOrOneSafeElement)
    {
        const std::pair<std::string, bool> cases[] {
            { "", true },
            { "9001", true },
            { "a & b > c", true },                                       // plain text to the framework
            { "<DEVICESETUP><MIDIOUTPUT name=\"A\"/></DEVICESETUP>", true },
            { "<?xml version=\"1.0\"?>\n<PROPERTIES/>", true },
            { "text <?xml v?><A/>", false },                             // the framework finds a declaration anywhere
            { "<A>caf\xc3\xa9</A>", false },                             // text in an element
            { nested ("a", 100000), false },
            { "<A>\xc3</A>", false } };

        for (const auto& [text, safe] : cases)
            EXPECT_EQ (SettingsFileCheck::isSafeValue (text.data(), text.size()), safe) << text.substr (0, 60);
    }
}

// The start at sign-in: written, read back as the system reads it, and removed.

#include "platform/StartAtSignIn.h"
#include "common/Constants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
   #if JUCE_WINDOWS
    /** What `reg query` prints for the program's Run value (as the user would check it). */
    juce::String queryRunValue()
    {
        juce::ChildProcess reg;

        if (! reg.start (juce::StringArray { "reg.exe", "query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                             "/v", applicationName }))
            return "reg.exe did not start";

        return reg.readAllProcessOutput();
    }

    TEST (StartAtSignIn, TheRunValueStartsThisExecutableHiddenAndGoesWithTheTick)
    {
        const juce::File executable ("C:\\Program Files\\Tessaline\\Tessaline.exe");
        ASSERT_TRUE (StartAtSignIn::setOn (false, executable));
        EXPECT_FALSE (StartAtSignIn::isOn (executable));

        ASSERT_TRUE (StartAtSignIn::setOn (true, executable));
        EXPECT_TRUE (StartAtSignIn::isOn (executable));
        EXPECT_TRUE (queryRunValue().contains ("\"C:\\Program Files\\Tessaline\\Tessaline.exe\" --hidden")) << queryRunValue();

        // A value left by a copy installed elsewhere does not start this one.
        EXPECT_FALSE (StartAtSignIn::isOn (juce::File ("D:\\Tessaline\\Tessaline.exe")));

        ASSERT_TRUE (StartAtSignIn::setOn (false, executable));
        EXPECT_FALSE (StartAtSignIn::isOn (executable));
        EXPECT_FALSE (queryRunValue().contains ("--hidden"));
        EXPECT_TRUE (StartAtSignIn::setOn (false, executable)) << "removing what is not there";
    }
   #else
    /** Points $XDG_CONFIG_HOME at a fresh folder for the life of the object. */
    struct ConfigHome
    {
        ConfigHome()
        {
            folder.createDirectory();
            const auto* previous = std::getenv ("XDG_CONFIG_HOME");
            saved = previous != nullptr ? std::optional<std::string> (previous) : std::nullopt;
            ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ConfigHome()
        {
            if (saved)
                ::setenv ("XDG_CONFIG_HOME", saved->c_str(), 1);
            else
                ::unsetenv ("XDG_CONFIG_HOME");

            folder.deleteRecursively();
        }

        juce::File entry() const { return folder.getChildFile ("autostart/tessaline.desktop"); }

        juce::File folder { juce::File::createTempFile ("config") };
        std::optional<std::string> saved;
    };

    TEST (StartAtSignIn, TheAutostartEntryStartsThisExecutableHiddenAndGoesWithTheTick)
    {
        ConfigHome config;
        const juce::File executable ("/usr/bin/tessaline");
        EXPECT_FALSE (StartAtSignIn::isOn (executable));

        ASSERT_TRUE (StartAtSignIn::setOn (true, executable));
        EXPECT_TRUE (StartAtSignIn::isOn (executable));
        const auto lines = juce::StringArray::fromLines (config.entry().loadFileAsString());
        EXPECT_EQ (lines[0], "[Desktop Entry]");
        EXPECT_TRUE (lines.contains ("Type=Application"));
        EXPECT_TRUE (lines.contains ("Exec=\"/usr/bin/tessaline\" --hidden"));
        EXPECT_FALSE (StartAtSignIn::isOn (juce::File ("/opt/tessaline/tessaline")));

        ASSERT_TRUE (StartAtSignIn::setOn (false, executable));
        EXPECT_FALSE (config.entry().exists());
        EXPECT_FALSE (StartAtSignIn::isOn (executable));
    }

    // The entry is written as the desktop-entry format asks, with plain line feeds
    // (desktop-file-validate refuses carriage returns).
    TEST (StartAtSignIn, TheEntryHasPlainLineEnds)
    {
        ConfigHome config;
        ASSERT_TRUE (StartAtSignIn::setOn (true, juce::File ("/usr/bin/tessaline")));
        juce::MemoryBlock bytes;
        ASSERT_TRUE (config.entry().loadFileAsData (bytes));
        EXPECT_FALSE (bytes.toString().containsChar ('\r'));
        EXPECT_TRUE (bytes.toString().endsWithChar ('\n'));
    }

    // Whatever sits at the entry's name, the check answers at once (a named pipe used to
    // block every start, a link to /dev/zero to crash it), and ticking the item puts a
    // real entry in its place.
    TEST (StartAtSignIn, SomethingOddAtTheEntrysNameIsNoEntry)
    {
        const juce::File executable ("/usr/bin/tessaline");
        const struct { const char* what; std::function<void (const juce::File&)> make; } cases[] {
            { "a named pipe",           [] (const juce::File& at) { ::mkfifo (at.getFullPathName().toRawUTF8(), 0600); } },
            { "a link to /dev/zero",    [] (const juce::File& at) { ::symlink ("/dev/zero", at.getFullPathName().toRawUTF8()); } },
            { "a megabyte of the Exec line", [] (const juce::File& at)
              { at.replaceWithText (juce::String::repeatedString ("Exec=\"/usr/bin/tessaline\" --hidden\n", 30000)); } },
            { "bytes that are no UTF-8", [] (const juce::File& at)
              {
                  const std::string bytes ("\xa0\xa0" "Exec=\"/usr/bin/tessaline\" --hidden\n\xc0");
                  at.replaceWithData (bytes.data(), bytes.size());
              } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            ConfigHome config;
            ASSERT_TRUE (config.entry().getParentDirectory().createDirectory());
            c.make (config.entry());

            EXPECT_FALSE (StartAtSignIn::isOn (executable));
            ASSERT_TRUE (StartAtSignIn::setOn (true, executable));
            EXPECT_TRUE (StartAtSignIn::isOn (executable));
            EXPECT_TRUE (std::filesystem::is_regular_file (std::filesystem::symlink_status (config.entry().getFullPathName().toStdString())));
        }
    }

    // Started by name from another folder, as a menu entry's "Exec=tessaline" or a shell
    // does, the program still names its own file (it used to name the start's folder
    // joined with "tessaline", a file that does not exist).
    TEST (StartAtSignIn, ThisExecutableIsTheRunningFileHoweverItWasStarted)
    {
        const auto helper = std::filesystem::canonical (TESSALINE_PRINT_EXECUTABLE);
        juce::TemporaryFile elsewhere;
        ASSERT_TRUE (elsewhere.getFile().createDirectory());

        juce::ChildProcess started;
        ASSERT_TRUE (started.start (juce::StringArray { "bash", "-c", "cd \"$1\" && exec -a tessaline \"$2\"", "bash",
                                                        elsewhere.getFile().getFullPathName(), juce::String (helper.string()) }));
        EXPECT_EQ (started.readAllProcessOutput().trim(), juce::String (helper.string()));
        elsewhere.getFile().deleteRecursively();
    }

    // A package upgrade replaces the file of a running copy: the entry names the file at
    // that path, the new version, not the system's name for the old one's inode
    // (".../tessaline (deleted)", which starts nothing).
    TEST (StartAtSignIn, AfterTheExecutableWasReplacedOnDiskItIsTheFileAtItsPath)
    {
        juce::TemporaryFile folder;
        ASSERT_TRUE (folder.getFile().createDirectory());
        const auto executable = folder.getFile().getChildFile ("tessaline");
        const auto go = folder.getFile().getChildFile ("go");
        ASSERT_TRUE (juce::File (TESSALINE_PRINT_EXECUTABLE).copyFileTo (executable));
        ASSERT_TRUE (executable.setExecutePermission (true));

        juce::ChildProcess started;
        ASSERT_TRUE (started.start (juce::StringArray { executable.getFullPathName(), go.getFullPathName() }));

        // As dpkg does: the new file written beside, then moved over the old name.
        const auto upgraded = folder.getFile().getChildFile ("tessaline.dpkg-new");
        ASSERT_TRUE (juce::File (TESSALINE_PRINT_EXECUTABLE).copyFileTo (upgraded));
        ASSERT_TRUE (upgraded.moveFileTo (executable));
        ASSERT_TRUE (go.create());

        EXPECT_EQ (started.readAllProcessOutput().trim(), executable.getFullPathName());
        folder.getFile().deleteRecursively();
    }

    // The desktop-entry format's quoting: inside double quotes \ " ` $ take a backslash,
    // the value's own escaping then doubles every backslash, and % is written %%.
    TEST (StartAtSignIn, ExecutablePathsAreQuotedAsTheDesktopEntryFormatAsks)
    {
        const struct { const char* path; const char* exec; } cases[] {
            { "/home/ann/My Apps/tessaline",  "Exec=\"/home/ann/My Apps/tessaline\" --hidden" },
            { "/opt/a\"b/tessaline",          "Exec=\"/opt/a\\\\\"b/tessaline\" --hidden" },
            { "/opt/$HOME`x`/tessaline",      "Exec=\"/opt/\\\\$HOME\\\\`x\\\\`/tessaline\" --hidden" },
            { "/opt/back\\slash/tessaline",   "Exec=\"/opt/back\\\\\\\\slash/tessaline\" --hidden" },
            { "/opt/100%/tessaline",          "Exec=\"/opt/100%%/tessaline\" --hidden" },
        };

        for (const auto& c : cases)
        {
            ConfigHome config;
            ASSERT_TRUE (StartAtSignIn::setOn (true, juce::File (c.path))) << c.path;
            EXPECT_TRUE (juce::StringArray::fromLines (config.entry().loadFileAsString()).contains (c.exec)) << c.path;
            EXPECT_TRUE (StartAtSignIn::isOn (juce::File (c.path))) << c.path;
        }

        // A line break would end the Exec line and start another key: refused.
        ConfigHome config;
        EXPECT_FALSE (StartAtSignIn::setOn (true, juce::File ("/opt/a\nExec=evil/tessaline")));
        EXPECT_FALSE (config.entry().exists());
    }
   #endif
}

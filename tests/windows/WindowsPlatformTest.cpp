// What only a Windows build can show: the Win32 computer name, the roaming settings
// folder, how the PowerShell runner's command line reaches a real Windows process, and
// that windows keep repainting under Wine.
#include "app/Application.h"
#include "app/RunningUnderWine.h"
#include "app/WineRepaintPump.h"
#include "network/CommandRunner.h"
#include "network/ComputerName.h"
#include "support/MessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{
    juce::String environment (const char* name)
    {
        return juce::SystemStats::getEnvironmentVariable (name, {});
    }

    TEST (WindowsPlatform, ComputerNameIsTheMachinesOwn)
    {
        const auto name = getComputerName();

        ASSERT_TRUE (name.isNotEmpty());
        EXPECT_LE (name.length(), 127);

        // COMPUTERNAME holds the short (NetBIOS) form: the first 15 characters, upper case.
        const auto shortName = environment ("COMPUTERNAME");

        if (shortName.isNotEmpty())
            EXPECT_TRUE (name.substring (0, 15).equalsIgnoreCase (shortName)) << name << " / " << shortName;
    }

    TEST (WindowsPlatform, SettingsFileLivesInTheRoamingApplicationDataFolder)
    {
        const auto appData = environment ("APPDATA");
        ASSERT_TRUE (appData.isNotEmpty());

        const auto file = Application::createSettingsFileOptions ("Tessaline").getDefaultFile();

        EXPECT_EQ (file, juce::File (appData).getChildFile ("Kalvetrix").getChildFile ("Tessaline.settings"));
    }

    /** Makes a fresh empty folder the current one for the test's life. Windows looks for a
        program in the current folder before the system folders, so a PowerShell.exe put
        there is the one the runner starts.
    */
    class PowerShellRunner : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (folder.createDirectory());
            previous = juce::File::getCurrentWorkingDirectory();
            ASSERT_TRUE (folder.setAsCurrentWorkingDirectory());
            _putenv_s ("TESSALINE_FAKE_POWERSHELL_LOG", log.getFullPathName().toRawUTF8());
        }

        void TearDown() override
        {
            previous.setAsCurrentWorkingDirectory();
            _putenv_s ("TESSALINE_FAKE_POWERSHELL_LOG", "");
            _putenv_s ("TESSALINE_FAKE_POWERSHELL_EXIT", "");
            folder.deleteRecursively();
        }

        void installFakePowerShell() const
        {
            const auto fake = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                  .getSiblingFile (TESSALINE_FAKE_POWERSHELL);
            ASSERT_TRUE (fake.copyFileTo (folder.getChildFile ("PowerShell.exe")));
        }

        juce::StringArray argumentsReceived() const
        {
            juce::MemoryBlock data;

            if (! log.loadFileAsData (data))
                return {};

            juce::StringArray arguments;
            const auto* start = static_cast<const char*> (data.getData());
            const auto* end = start + data.getSize();

            for (auto* p = start; p < end;)
            {
                const auto length = std::strlen (p);
                arguments.add (juce::String::fromUTF8 (p, (int) length));
                p += length + 1;
            }

            return arguments;
        }

        juce::File folder { juce::File::createTempFile ("powershell") };
        juce::File log { folder.getSiblingFile (folder.getFileName() + ".log") };
        juce::File previous;
    };

    TEST_F (PowerShellRunner, CommandTextWithQuotesAndLinesArrivesAsOneArgument)
    {
        installFakePowerShell();
        const juce::String command ("$a = \"quoted value\"\r\n"
                                    "Write-Output \"$a\" | Select-Object -First 1\r\n"
                                    "netsh wlan show int | Select-String -Pattern \"^\\s*Profile\\s*:\\s*(.*)$\"\r\n");

        const auto result = runPowerShellCommand (command);

        EXPECT_EQ (result.exitCode, 0);
        EXPECT_EQ (result.output, "fake output");
        EXPECT_EQ (argumentsReceived(), (juce::StringArray { "-Command", command }));
        log.deleteFile();
    }

    TEST_F (PowerShellRunner, ExitCodeOfPowerShellIsPassedOn)
    {
        installFakePowerShell();
        _putenv_s ("TESSALINE_FAKE_POWERSHELL_EXIT", "3");

        const auto result = runPowerShellCommand ("exit 3");

        EXPECT_EQ (result.exitCode, 3);
        EXPECT_EQ (argumentsReceived(), (juce::StringArray { "-Command", "exit 3" }));
        log.deleteFile();
    }

    TEST_F (PowerShellRunner, PowerShellThatCannotStartIsAFailure)
    {
        // Found first and not a program: Windows refuses to start it.
        ASSERT_TRUE (folder.getChildFile ("PowerShell.exe").replaceWithText ("not a program"));

        const auto result = runPowerShellCommand ("Write-Output On");

        EXPECT_EQ (result.exitCode, CommandResult::failedToStart);
        EXPECT_EQ (result.output, "");
        EXPECT_FALSE (log.exists());
    }

    /** Counts its paints; shown in a window of its own. Opaque, so the window paints
        only what is asked (a see-through one is redrawn whole at every flush).
    */
    struct PaintCounter : public juce::Component
    {
        PaintCounter()  { setOpaque (true); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            ++paints;
        }

        std::atomic<int> paints { 0 };
    };

    bool waitFor (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 200; ++i)
        {
            if (condition())
                return true;

            juce::Thread::sleep (10);
        }

        return condition();
    }

    TEST (WineRepaintPump, WindowsRepaintAfterTheirFirstPaintUnderWine)
    {
        if (! isRunningUnderWine())
            GTEST_SKIP() << "real Windows flushes repaints itself";

        std::unique_ptr<WineRepaintPump> pump;
        std::unique_ptr<PaintCounter> component;

        testsupport::runOnMessageThread ([&]
        {
            pump = std::make_unique<WineRepaintPump>();
            component = std::make_unique<PaintCounter>();
            component->setBounds (0, 0, 64, 64);
            component->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            component->setVisible (true);
        });

        ASSERT_TRUE (waitFor ([&] { return component->paints > 0; }));

        // The system's own paint requests (mapping, exposure) come first and are not
        // what is tested: wait until the window has been quiet for half a second.
        int first = component->paints;

        for (int quiet = 0, tries = 0; quiet < 50 && tries < 300; ++tries)
        {
            juce::Thread::sleep (10);
            const int now = component->paints;
            quiet = now == first ? quiet + 1 : 0;
            first = now;
        }

        testsupport::runOnMessageThread ([&] { component->repaint(); });
        const bool repainted = waitFor ([&] { return component->paints > first; });

        testsupport::runOnMessageThread ([&]
        {
            component = nullptr;
            pump = nullptr;
        });

        EXPECT_TRUE (repainted);
    }
}

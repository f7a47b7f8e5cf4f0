// What only a Windows build can show: the Win32 computer name, the roaming settings
// folder and that windows keep repainting under Wine. (The PowerShell runner, the
// hotspot scripts and the netsh pipeline run through the shared suites, with a fake
// PowerShell.exe.)
#include "settings/SettingsFile.h"
#include "platform/RunningUnderWine.h"
#include "platform/WineRepaintPump.h"
#include "network/ComputerName.h"
#include "support/MessageThread.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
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

        const auto file = SettingsFile::createOptions ("Tessaline").getDefaultFile();

        EXPECT_EQ (file, juce::File (appData).getChildFile ("Kalvetrix").getChildFile ("Tessaline.settings"));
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

        ASSERT_TRUE (testsupport::waitFor ([&] { return component->paints > 0; }));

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
        const bool repainted = testsupport::waitFor ([&] { return component->paints > first; });

        testsupport::runOnMessageThread ([&]
        {
            component = nullptr;
            pump = nullptr;
        });

        EXPECT_TRUE (repainted);
    }
}

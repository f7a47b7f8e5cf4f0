#include "app/AboutView.h"
#include "app/CommandIDs.h"
#include "platform/CrashReportsFolder.h"
#include "app/MenuBar.h"
#include "app/ProgramCommands.h"
#include "common/Constants.h"
#include "platform/StartAtSignIn.h"
#include "support/MessageThread.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

using testsupport::argbAt;
using testsupport::runOnMessageThread;

namespace
{
    // Paints at 280 x 180, the size the dialog's content must have, so the coordinates in the
    // tests hold for the dialog too.
    juce::Image paintAbout (bool dark)
    {
        juce::Image image;
        runOnMessageThread ([&]
        {
            // The mode is set before the view is built and lasts until the painting is done, so
            // colours picked at either moment come from the same scheme.
            testsupport::ScopedDarkMode mode (dark);
            AboutView view;
            view.setBounds (0, 0, 280, 180);
            // paint is called directly, so the image shows what the view itself draws; child
            // components would be missing from it.
            image = testsupport::paintToImage (280, 180, [&] (juce::Graphics& g) { view.paint (g); });
        });
        return image;
    }

    // A region counts as drawn when enough of its pixels differ from the background, so no
    // reference image is needed and small differences in glyph shapes do no harm. The icon, for
    // example, needs more than 4624 / 3 = 1541 differing pixels.
    TEST (AboutView, PaintsTheSchemeBackgroundIconAndTextsInTheirPlaces)
    {
        for (const bool dark : { true, false })
        {
            const auto image = paintAbout (dark);
            const auto background = juce::Colour (dark ? 0xff373337 : 0xffefefef);

            EXPECT_EQ (image.getPixelAt (2, 2), background);
            // The mirror image of (2, 2): the last pixel is (279, 179), and this is two in from
            // it.
            EXPECT_EQ (image.getPixelAt (277, 177), background);

            // The icon is 68 x 68 at (106, 10): drawn inside, nothing beside it.
            EXPECT_GT (testsupport::countPixelsOtherThan (image, { 106, 10, 68, 68 }, background), 68 * 68 / 3);
            // The icon covers x 106 to 173. This strip ends at 103 and the next begins at 176, so
            // a soft edge up to two pixels wide fails neither.
            EXPECT_EQ (testsupport::countPixelsOtherThan (image, { 20, 10, 84, 68 }, background), 0);
            EXPECT_EQ (testsupport::countPixelsOtherThan (image, { 176, 10, 84, 68 }, background), 0);
            // Rows 78 to 87, from the icon's lower edge (10 + 68) to the top of the title at 88.
            EXPECT_EQ (testsupport::countPixelsOtherThan (image, { 0, 78, 280, 10 }, background), 0);   // the gap

            // Title, version and notice each draw in their own strip.
            EXPECT_GT (testsupport::countPixelsOtherThan (image, { 20, 88, 240, 24 }, background), 30);
            // The strips meet without overlapping (88 + 24 = 112, 112 + 32 = 144), so one text
            // cannot satisfy the check for another.
            EXPECT_GT (testsupport::countPixelsOtherThan (image, { 20, 112, 240, 32 }, background), 30);
            EXPECT_GT (testsupport::countPixelsOtherThan (image, { 20, 144, 240, 26 }, background), 30);
        }
    }

    TEST (AboutView, RightsNoticeNamesTheMakerAndTheYear)
    {
        // Read once and used for both the notice and the check, so a year that ends during the
        // test cannot make them differ.
        const auto year = juce::Time::getCurrentTime().getYear();
        const auto notice = AboutView::rightsNotice (year);

        EXPECT_TRUE (notice.contains (juce::String (year)));
        EXPECT_TRUE (notice.contains (TESSALINE_EXPECTED_COMPANY));
    }

    TEST (AboutView, ShowsTheVersionTheBuildDefines)
    {
        EXPECT_EQ (juce::String (applicationVersion), TESSALINE_EXPECTED_VERSION);
        EXPECT_EQ (juce::String (applicationName), "Tessaline");
    }

    /** The program's commands, with nothing real opened or written: what they open is
        recorded, and the start at sign-in is a flag.
    */
    struct Commands
    {
        // Registering gives the manager each command's details, and the first target is the object
        // it asks to perform them. With no first target set, JUCE would look for one through the
        // focused component instead.
        Commands()
        {
            manager.registerAllCommandsForTarget (&target);
            manager.setFirstCommandTarget (&target);
        }

        // The manager keeps a plain pointer, which is cleared before any member goes. As manager
        // is declared last it is also destroyed first, so target outlives it.
        ~Commands() { manager.setFirstCommandTarget (nullptr); }

        ProgramCommands::Actions recordingActions()
        {
            return { [this] { ++aboutDialogs; },
                     [this] (const juce::URL& url) { opened.add (url.toString (false)); },
                     [this] (const juce::File& folder) { opened.add (folder.getFullPathName()); },
                     [this] { return startingAtSignIn; },
                     [this] (bool on) { if (! canSwitch) return false; startingAtSignIn = on; return true; },
                     [this] { return heldNotes; },
                     [this] { return openOutputs; } };
        }

        int aboutDialogs = 0, heldNotes = 0;
        juce::StringArray opened, reported, openOutputs;
        // With canSwitch false the setter returns false and leaves startingAtSignIn as it was,
        // like a system that refuses the change.
        bool startingAtSignIn = false, canSwitch = true;
        // recordingActions() runs while this object is still being built. It only captures this,
        // and what its lambdas use is declared above, so it exists before target does.
        ProgramCommands target { recordingActions(), [this] (const juce::String& line) { reported.add (line); } };
        juce::ApplicationCommandManager manager;
    };

    /** The texts of a menu's items, with a "*" before those ticked. */
    juce::StringArray itemsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        // next() has to come before the first getItem(). A separator would add an empty text, so
        // these lists also show whether a menu has any.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add ((it.getItem().isTicked ? "*" : "") + it.getItem().text);

        return items;
    }

    TEST (MenuBar, HelpMenuHoldsItsCommandsWithoutShortcuts)
    {
        juce::StringArray names, items, shortcuts;

        runOnMessageThread ([&]
        {
            Commands commands;
            MenuBar bar (commands.manager);
            names = bar.getModel()->getMenuBarNames();

            auto menu = bar.getModel()->getMenuForIndex (1, "Help");

            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                items.add (it.getItem().text);
                shortcuts.add (it.getItem().shortcutKeyDescription);
            }

            // The names end at index 1, so a higher index must give an empty menu.
            EXPECT_EQ (bar.getModel()->getMenuForIndex (2, "Other").getNumItems(), 0);
        });

        EXPECT_EQ (names, (juce::StringArray { "Options", "Help" }));
       #if JUCE_WINDOWS
        EXPECT_EQ (items, (juce::StringArray { "About", "Get Support", "Open crash reports folder" }));
       #else
        EXPECT_EQ (items, (juce::StringArray { "About", "Get Support" }));
       #endif
        // Expects one empty text per item: for three items, two spaces split at each space give
        // three empty tokens. The number follows the platform's list above.
        EXPECT_EQ (shortcuts, juce::StringArray::fromTokens (juce::String::repeatedString (" ", items.size() - 1), " ", {}));
    }

    // The tick reads the start at sign-in each time the menu opens, and the item switches it.
    TEST (MenuBar, OptionsMenuTicksAndSwitchesTheStartAtSignIn)
    {
        const auto menuText = StartAtSignIn::getMenuText();
       #if JUCE_WINDOWS
        EXPECT_EQ (menuText, "Start with Windows");
       #else
        EXPECT_EQ (menuText, "Start at Login");
       #endif

        // The start at sign-in, a separator, then the note commands.
        const auto options = [] (const juce::String& first) { return juce::StringArray { first, "", "Release Held Notes", "Send Test Note" }; };

        runOnMessageThread ([&]
        {
            Commands commands;
            MenuBar bar (commands.manager);

            EXPECT_EQ (itemsOf (bar.getModel()->getMenuForIndex (0, "Options")), options (menuText));

            EXPECT_TRUE (commands.manager.invokeDirectly (CommandIDs::startAtSignIn, false));
            EXPECT_TRUE (commands.startingAtSignIn);
            EXPECT_EQ (itemsOf (bar.getModel()->getMenuForIndex (0, "Options")), options ("*" + menuText));

            // Switched off elsewhere (the Run value deleted by hand): the tick follows.
            commands.startingAtSignIn = false;
            EXPECT_EQ (itemsOf (bar.getModel()->getMenuForIndex (0, "Options")), options (menuText));

            // A switch the system refuses changes nothing, and says so.
            commands.canSwitch = false;
            EXPECT_TRUE (commands.manager.invokeDirectly (CommandIDs::startAtSignIn, false));
            EXPECT_FALSE (commands.startingAtSignIn);
            EXPECT_EQ (commands.reported, juce::StringArray (ProgramCommands::startAtSignInFailedLine (true)));
            EXPECT_EQ (ProgramCommands::startAtSignInFailedLine (true), "\"" + menuText + "\" could not be switched on.");
        });
    }

    // The note commands say in the log what they did.
    TEST (MenuBar, TheNoteCommandsWriteWhatTheyDidInTheLog)
    {
        runOnMessageThread ([&]
        {
            Commands commands;
            const auto perform = [&] (juce::CommandID command, int held, juce::StringArray outputs)
            {
                commands.heldNotes = held;
                commands.openOutputs = outputs;
                commands.reported.clear();
                EXPECT_TRUE (commands.manager.invokeDirectly (command, false));
                return commands.reported.joinIntoString ("|");
            };

            EXPECT_EQ (perform (CommandIDs::releaseHeldNotes, 3, {}), "Released 3 held notes");
            EXPECT_EQ (perform (CommandIDs::releaseHeldNotes, 1, {}), "Released 1 held note");
            EXPECT_EQ (perform (CommandIDs::releaseHeldNotes, 0, {}), "Released 0 held notes");
            EXPECT_EQ (perform (CommandIDs::sendTestNote, 0, { "Tessaline", "Loop Port 2" }), "Test note sent to Tessaline, Loop Port 2");
            EXPECT_EQ (perform (CommandIDs::sendTestNote, 0, {}), "No MIDI output is ticked: no test note sent.");
        });
    }

    // The menu's items are commands: the command manager performs them when they are
    // chosen, so "About" opens the dialog however it is invoked, and only once from the
    // menu.
    TEST (MenuBar, GetSupportOpensTheSupportPageAndAboutOpensTheDialog)
    {
        runOnMessageThread ([&]
        {
            Commands commands;

            EXPECT_TRUE (commands.manager.invokeDirectly (CommandIDs::about, false));
            EXPECT_EQ (commands.aboutDialogs, 1);
            EXPECT_TRUE (commands.opened.isEmpty());
            EXPECT_TRUE (commands.manager.invokeDirectly (CommandIDs::getSupport, false));
            EXPECT_EQ (commands.opened, juce::StringArray { "https://www.kalvetrix.com/support" });

            // Chosen from the menu: the manager performs it, then tells the model.
            MenuBar bar (commands.manager);
            juce::ApplicationCommandTarget::InvocationInfo fromMenu (CommandIDs::about);
            fromMenu.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
            EXPECT_TRUE (commands.manager.invoke (fromMenu, false));
            // The model is told by hand, as the menu would do after the command has run. The count
            // must go from 1 to 2; a 3 would mean that menuItemSelected performed the command
            // again.
            bar.getModel()->menuItemSelected (CommandIDs::about, 1);
            EXPECT_EQ (commands.aboutDialogs, 2);

            // No command has this number, so no target takes it.
            EXPECT_FALSE (commands.manager.invokeDirectly (99, false));

            juce::DialogWindow::LaunchOptions options;
            {
                // The mode ends with this block, before the options are checked, so the colour
                // must have been fixed while prepareDialog ran.
                testsupport::ScopedDarkMode dark (true);
                AboutView::prepareDialog (options);
            }
            EXPECT_EQ (options.dialogTitle, "About");
            EXPECT_EQ (options.dialogBackgroundColour.getARGB(), 0xff373337u);
            EXPECT_TRUE (options.escapeKeyTriggersCloseButton);
            EXPECT_FALSE (options.resizable);
            // The next line reads through this pointer. A failed ASSERT leaves only the lambda,
            // not the test around it.
            ASSERT_NE (options.content.get(), nullptr);
            EXPECT_EQ (options.content->getBounds(), juce::Rectangle<int> (0, 0, 280, 180));
        });
    }

    // Where the installer tells Windows Error Reporting to keep the dumps
    // (%LOCALAPPDATA%\Kalvetrix\Tessaline\Crash Reports), and only on Windows.
    TEST (MenuBar, OpenCrashReportsMakesAndOpensTheFolderWindowsKeepsThemIn)
    {
        const auto folder = getCrashReportsFolder();

        runOnMessageThread ([&]
        {
            Commands commands;

           #if JUCE_WINDOWS
            ASSERT_TRUE (folder.has_value());
            const auto localAppData = juce::File::getSpecialLocation (juce::File::windowsLocalAppData);
            EXPECT_EQ (*folder, localAppData.getChildFile ("Kalvetrix").getChildFile ("Tessaline").getChildFile ("Crash Reports"));
            EXPECT_TRUE (commands.manager.invokeDirectly (CommandIDs::openCrashReports, false));
            EXPECT_EQ (commands.opened, juce::StringArray (folder->getFullPathName()));
            // The recording action only notes the path, so it is not what makes the directory.
            EXPECT_TRUE (folder->isDirectory());
           #else
            EXPECT_FALSE (folder.has_value());
            // Without a folder the command must be turned down, not accepted and then ignored.
            EXPECT_FALSE (commands.manager.invokeDirectly (CommandIDs::openCrashReports, false));
            EXPECT_TRUE (commands.opened.isEmpty());
           #endif
        });
    }
}

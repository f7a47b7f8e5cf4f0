#include "app/Application.h"

#include "app/DesktopLibraries.h"
#include "app/MainWindow.h"
#include "app/NativeModalLoops.h"
#include "app/PreservedFileMode.h"
#include "app/RunningUnderWine.h"
#include "app/SettingsFileAccess.h"
#include "app/StartAtSignIn.h"
#include "common/Constants.h"
#include "common/SettingsFileCheck.h"
#include "ui/NativeTrayIcon.h"
#include "ui/TrayIcon.h"

#include <cstdio>
#include <limits>
#include <regex>

Application::Application() = default;

// Members go in reverse order of declaration: the settings file first (saving anything
// still unsaved), then the command manager, and the claim to be the running copy last,
// so a start that follows reads what this one saved. shutdown has already destroyed the
// window, the watchers and the repaint pump, so their pointers are empty by then.
Application::~Application() = default;

const juce::String Application::getApplicationName()    { return applicationName; }
const juce::String Application::getApplicationVersion() { return applicationVersion; }

juce::PropertiesFile::Options Application::createSettingsFileOptions (const juce::String& baseName)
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

bool Application::isSafeXmlText (const char* text, size_t size)
{
    return SettingsFileCheck::isSafeValue (text, size);
}

int Application::dropUnsafeValues (juce::PropertiesFile& settings)
{
    const juce::ScopedLock sl (settings.getLock());
    auto& values = settings.getAllProperties();
    int dropped = 0;

    for (int i = values.size(); --i >= 0;)
    {
        const auto& value = values.getAllValues()[i];

        if (! isSafeXmlText (value.toRawUTF8(), value.getNumBytesAsUTF8()))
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
        return settingsFile.exists() && ! settingsFile.isDirectory() && ! Application::isLoadableSettingsFile (settingsFile);
    }
}

bool Application::setAsideIfUnreadable (const juce::File& settingsFile)
{
    return isUnloadable (settingsFile) && moveAside (settingsFile);
}

Application::PreparedSettingsFile Application::prepareSettingsFile (juce::PropertiesFile::Options options)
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

    if (SettingsFileAccess::isMarkedReadOnly (target))
        options.doNotSave = true;

    return { target, options };
}

void Application::removeStaleTemporaryFiles (const juce::File& settingsFile)
{
    // The framework saves through "<name>_temp<hex><suffix>" beside the file (with a
    // number after the hex when that name is taken) and moves it over the file; one left
    // by a save that was killed is never used again. A young one may belong to another
    // copy of the program saving right now. The user's own files that merely look alike
    // ("<name>_template<suffix>") are no such names.
    const auto name = settingsFile.getFileNameWithoutExtension() + "_temp";
    const auto suffix = settingsFile.getFileExtension();
    const auto staleBefore = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);

    const auto isTemporaryName = [&] (const juce::String& fileName)
    {
        if (! fileName.startsWith (name) || ! fileName.endsWith (suffix))
            return false;

        // The hex of a random 32-bit number, then maybe a number: after "_" when the hex
        // ends in a digit, straight after it when it ends in a letter. Only 7 or 8 hex
        // digits are taken for the framework's: a shorter one comes once in 250 saves,
        // and a user's "<name>_temp1" or "<name>_tempcafe" is far likelier; what is left
        // is a stray file, never a lost setting.
        static const std::regex frameworkPart ("[0-9a-f]{6,7}([0-9](_[0-9]+)?|[a-f][0-9]*)");
        const auto middle = fileName.substring (name.length(), fileName.length() - suffix.length());
        return std::regex_match (middle.toStdString(), frameworkPart);
    };

    for (const auto& file : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                              name + "*" + suffix))
        if (isTemporaryName (file.getFileName()) && file.getLastModificationTime() < staleBefore)
            file.deleteFile();
}

bool Application::isLoadableSettingsFile (const juce::File& settingsFile)
{
    juce::MemoryBlock content;

    return SettingsFileAccess::readRegularFile (settingsFile, SettingsFileCheck::maxFileSize, content)
        && SettingsFileCheck::isLoadable (content.getData(), content.getSize());
}

bool Application::moreThanOneInstanceAllowed()
{
    return ! InstanceHandOff::frameworkHandsOver();
}

bool Application::isQuitRequest (const juce::String& commandLine)
{
    return juce::StringArray::fromTokens (commandLine, true).contains (quitArgument);
}

void Application::anotherInstanceStarted (const juce::String& commandLine)
{
    if (isQuitRequest (commandLine))
        systemRequestedQuit();
    else if (mainWindow != nullptr && ! juce::StringArray::fromTokens (commandLine, true).contains (StartAtSignIn::hiddenArgument))
        mainWindow->bringToFront();
}

void Application::systemRequestedQuit()
{
    // Later starts from now on wait for this copy to end rather than hand over to it.
    if (instanceHandOff != nullptr)
        instanceHandOff->stopHearing();

    NativeModalLoops::endForQuit();
    quit();
}

void Application::mainWindowCloseRequested()
{
    if (trayIcon == nullptr || ! NativeTrayIcon::isAvailable())
    {
        systemRequestedQuit();
        return;
    }

    mainWindow->hide();

    if (! properties->getBoolValue (SettingsKeys::trayNoticeShown, false))
    {
        properties->setValue (SettingsKeys::trayNoticeShown, true);
        trayIcon->showStillRunningNotice();
    }
}

void Application::reportFailure (const juce::String& text)
{
    std::fputs ((getApplicationName() + " " + text + "\n").toRawUTF8(), stderr);
    setApplicationReturnValue (1);
}

bool Application::claimFirstInstance()
{
    const auto settingsFolder = createSettingsFileOptions (getApplicationName()).getDefaultFile().getParentDirectory();
    const auto commandLine = getCommandLineParameters();
    const auto asksToQuit = isQuitRequest (commandLine);
    // Tried again only after the copy that held the claim has ended; one more copy could
    // take it in between, so a few rounds.
    for (int round = 0; round < 3; ++round)
    {
        instanceHandOff = std::make_unique<InstanceHandOff> (InstanceHandOff::chooseFolders (settingsFolder));

        const auto claim = instanceHandOff->claim ([] (const juce::String& line)
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->anotherInstanceStarted (line);
        });

        // Asked to quit with no other copy running: there is nothing to do.
        if (claim != InstanceHandOff::Claim::taken)
            return ! asksToQuit;

        const auto handedOver = instanceHandOff->handOver (commandLine, handOverTimeoutMs);

        if (handedOver == InstanceHandOff::HandOver::noAnswer)
        {
            reportFailure ("is already running, but it did not answer.");
            return false;
        }

        if (handedOver == InstanceHandOff::HandOver::heard && ! asksToQuit)
            return false;

        // The running copy quits (asked by this start or before it): it is waited for, so
        // that what runs next finds it gone and its settings saved.
        if (! instanceHandOff->waitForRelease (endTimeoutMs))
        {
            reportFailure (stillRunningAfterQuit);
            return false;
        }

        if (asksToQuit)
            return false;
    }

    reportFailure ("could not start: other copies kept starting and quitting.");
    return false;
}

void Application::initialise (const juce::String&)
{
    // A later start only hands over: it binds nothing and touches no settings.
    if (! claimFirstInstance())
    {
        quit();
        return;
    }

    // Without a display there is no window to show: said plainly, with nothing bound
    // and no settings touched.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        const auto missing = DesktopLibraries::findMissing();
        reportFailure (missing.isNotEmpty() ? "cannot show its window: the system library " + missing + " is missing."
                                            : "needs a graphical desktop: no display could be opened.");
        quit();
        return;
    }

    // First, so a quit signal during start-up is a quit request too; it is acted on once
    // the message loop runs.
    quitSignalWatcher = std::make_unique<QuitSignalWatcher> ([this] { systemRequestedQuit(); });

    const auto prepared = prepareSettingsFile (createSettingsFileOptions (getApplicationName()));

    properties = std::make_unique<SettingsFile> (prepared.file, prepared.options);
    dropUnsafeValues (*properties);
    commandManager = std::make_unique<juce::ApplicationCommandManager>();

    if (isRunningUnderWine())
        wineRepaintPump = std::make_unique<WineRepaintPump>();

    // Started at sign-in, the window stays hidden where the icon can bring it back.
    const auto trayAvailable = NativeTrayIcon::isAvailable();
    const auto startHidden = trayAvailable && getCommandLineParameterArray().contains (StartAtSignIn::hiddenArgument);
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), *this, *commandManager, ! startHidden);

    if (auto* content = dynamic_cast<MainComponent*> (mainWindow->getContentComponent()); content != nullptr && trayAvailable)
        trayIcon = std::make_unique<TrayIcon> (*content, TrayIcon::Actions { [this] { mainWindow->bringToFront(); },
                                                                              [this] { systemRequestedQuit(); } });

    displayLossWatcher = std::make_unique<DisplayLossWatcher> ([this]
    {
        const PreservedFileMode keepMode (properties->getFile());
        const SettingsFile::SaveTogether once (*properties);
        mainWindow->saveSettingsWithoutDisplay();
    });
}

void Application::shutdown()
{
    if (properties == nullptr)
    {
        // Where the framework handed this start's command line over (Windows), a start
        // that asked the running copy to quit returns once that copy has ended, as it
        // does where this program hands over itself: a start right after it then runs.
        if (instanceHandOff == nullptr && InstanceHandOff::frameworkHandsOver() && isQuitRequest (getCommandLineParameters()))
            if (! InstanceHandOff ({}).waitForRelease (endTimeoutMs))
                reportFailure (stillRunningAfterQuit);

        return;
    }

    // A logout sends several signals; the first began this quit, the others must not
    // end it half-way through.
    QuitSignalWatcher::ignoreQuitSignalsFromNowOn();
    quitSignalWatcher = nullptr;

    if (instanceHandOff != nullptr)
        instanceHandOff->stopHearing();

    displayLossWatcher = nullptr;

    // The window and its content write their settings as they go; the file is written
    // once, when they are all in.
    const PreservedFileMode keepMode (properties->getFile());
    const SettingsFile::SaveTogether once (*properties);
    trayIcon = nullptr;
    mainWindow = nullptr;
    wineRepaintPump = nullptr;
}

#pragma once

#include "engine/BridgeEngine.h"
#include "settings/SettingsFile.h"

#include <functional>
#include <memory>

/** The program's parts in the one order they are made in, and its reverse: the
    settings file, the bridge (BridgeEngine) reading it, what shows the bridge (View,
    made by a function given both), and then the bridge's start; at the end the bridge
    stops first (its receiver's thread reaches the MIDI outputs and the log), everything
    writes its settings, once, and what shows the bridge goes before it, the settings
    file last. The application and the tests' fixtures are built through it alike.

    View is anything with writeSettings (SettingsFile&). Message thread only.
*/
template <typename View>
class Wiring
{
public:
    using MakeView = std::function<std::unique_ptr<View> (BridgeEngine&, SettingsFile&)>;

    Wiring (std::unique_ptr<SettingsFile> settingsToOwn, BridgeEngine::Options engineOptions, const MakeView& makeView)
        : settings (std::move (settingsToOwn)),
          engine (std::make_unique<BridgeEngine> (*settings, std::move (engineOptions))),
          view (makeView (*engine, *settings))
    {
    }

    /** Stops the bridge, writes the settings, then lets everything go in reverse order. */
    ~Wiring()
    {
        engine->stop();
        saveAll();
        view.reset();
        engine.reset();
        settings.reset();
    }

    /** Binds the receiver and starts the watches (BridgeEngine::start). */
    void start()    { engine->start(); }

    /** Stops the bridge (BridgeEngine::stop): no MIDI leaves and no listener is called
        from now on.
    */
    void stop()     { engine->stop(); }

    /** Writes what the bridge and what shows it keep into the settings file, in one save:
        the file on disk is the one before or the one after, never a mixture. Asks the
        window system nothing, so it also works once the display has gone.
    */
    void saveAll()
    {
        const SettingsFile::SaveTogether once (*settings);
        engine->writeSettings (*settings);
        view->writeSettings (*settings);
    }

    SettingsFile& getSettings() const noexcept   { return *settings; }
    BridgeEngine& getEngine() const noexcept     { return *engine; }
    View& getView() const noexcept               { return *view; }

private:
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<BridgeEngine> engine;
    std::unique_ptr<View> view;

    JUCE_DECLARE_NON_COPYABLE (Wiring)
};

#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

namespace testsupport
{
    /** Puts the fake PowerShell and nmcli of tests/network/fakes first on the PATH for
        the life of the object, with a fresh folder ($FAKE_DIR) where they record their
        calls. Every environment variable set through it is restored afterwards.

        On Windows the fake is tests/windows/FakePowerShell.cpp, found in the current
        folder (which this object changes for its life); there is no fake nmcli.
    */
    class FakeTools
    {
    public:
        FakeTools();
        ~FakeTools();

        void set (const std::string& name, const std::string& value);

        /** Makes PowerShell impossible to start: the PATH holds only an empty folder, or on
            Windows a PowerShell.exe that is not a program is found first.
        */
        void hideEveryProgram();

        /** The arguments of the Nth PowerShell call (from 1), or empty if there was none. */
        juce::StringArray powerShellArguments (int call) const;
        /** The command text of the Nth PowerShell call: the argument after -Command. */
        juce::String powerShellCommand (int call) const;
        int numPowerShellCalls() const;

        juce::StringArray nmcliCalls() const;

        /** What `nmcli ... connection show id NAME` prints for that connection. */
        void setNmcliDetails (const juce::String& name, const juce::String& mode, const juce::String& ssid) const;

        juce::File folder() const { return directory.getFile(); }

    private:
        juce::TemporaryFile directory;
        juce::File programFolder;   // empty on Linux; on Windows it holds the fake and is current
        juce::File previousFolder;
        std::map<std::string, std::pair<bool, std::string>> saved;

        JUCE_DECLARE_NON_COPYABLE (FakeTools)
    };
}

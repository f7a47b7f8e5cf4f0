#include "support/FakeTools.h"

#include <cstdlib>

namespace testsupport
{
    FakeTools::FakeTools()
    {
        directory.getFile().createDirectory();
        emptyFolder = directory.getFile().getChildFile ("empty");
        emptyFolder.createDirectory();

        const auto fakes = juce::File (TESSALINE_TEST_SOURCE_DIR).getChildFile ("network/fakes");
        const char* path = std::getenv ("PATH");
        set ("PATH", fakes.getFullPathName().toStdString() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
        set ("FAKE_DIR", directory.getFile().getFullPathName().toStdString());
    }

    FakeTools::~FakeTools()
    {
        for (const auto& [name, value] : saved)
        {
            if (value.first)
                setenv (name.c_str(), value.second.c_str(), 1);
            else
                unsetenv (name.c_str());
        }

        directory.getFile().deleteRecursively();
    }

    void FakeTools::set (const std::string& name, const std::string& value)
    {
        if (saved.find (name) == saved.end())
        {
            const char* old = std::getenv (name.c_str());
            saved[name] = { old != nullptr, old != nullptr ? old : "" };
        }

        setenv (name.c_str(), value.c_str(), 1);
    }

    void FakeTools::hideEveryProgram()
    {
        set ("PATH", emptyFolder.getFullPathName().toStdString());
    }

    juce::StringArray FakeTools::powerShellArguments (int call) const
    {
        juce::StringArray arguments;
        const auto callFolder = directory.getFile().getChildFile ("call-" + juce::String (call));

        for (int i = 1; callFolder.getChildFile ("arg-" + juce::String (i)).existsAsFile(); ++i)
            arguments.add (callFolder.getChildFile ("arg-" + juce::String (i)).loadFileAsString());

        return arguments;
    }

    int FakeTools::numPowerShellCalls() const
    {
        int n = 0;

        while (directory.getFile().getChildFile ("call-" + juce::String (n + 1)).isDirectory())
            ++n;

        return n;
    }

    juce::StringArray FakeTools::nmcliCalls() const
    {
        return juce::StringArray::fromLines (directory.getFile().getChildFile ("nmcli-calls").loadFileAsString().trimEnd());
    }

    void FakeTools::setNmcliDetails (const juce::String& name, const juce::String& mode, const juce::String& ssid) const
    {
        directory.getFile().getChildFile ("details-" + name).replaceWithText (mode + "\n" + ssid + "\n");
    }
}

// The framework's own cost of a shown window, to put beside the program's: a
// DocumentWindow holding one TextEditor, nothing else. bench/program-cpu.sh measures it
// idle in the same run as the program.

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    class BareWindowApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override       { return "BareWindow"; }
        const juce::String getApplicationVersion() override    { return "1"; }
        bool moreThanOneInstanceAllowed() override             { return true; }

        void initialise (const juce::String&) override
        {
            window = std::make_unique<juce::DocumentWindow> ("BareWindow", juce::Colours::darkgrey, juce::DocumentWindow::allButtons);
            auto editor = std::make_unique<juce::TextEditor>();
            editor->setText ("one text editor");
            editor->setSize (400, 650);
            window->setContentOwned (editor.release(), true);
            window->setUsingNativeTitleBar (true);
            window->centreWithSize (400, 650);
            window->setVisible (true);
        }

        void shutdown() override    { window = nullptr; }

    private:
        std::unique_ptr<juce::DocumentWindow> window;
    };
}

START_JUCE_APPLICATION (BareWindowApplication)

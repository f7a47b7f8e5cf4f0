#include "ui/MessageBox.h"

#include "ui/LookAndFeelKX.h"

namespace
{
    struct OwnLookAndFeel
    {
        LookAndFeelKX ownLookAndFeel;
    };

    // The framework's box on Linux is its own AlertWindow in the default look (dark in a
    // light desktop, no title bar) and reports a two-button box's first button as 1 and
    // its second as 0, the reverse of the Windows box. This one reports each button by
    // its place, in the program's look, which it owns for as long as it exists.
    class ProgramMessageBox final : private OwnLookAndFeel,
                                    public juce::AlertWindow,
                                    private juce::DarkModeSettingListener
    {
    public:
        explicit ProgramMessageBox (const juce::MessageBoxOptions& options)
            : juce::AlertWindow (options.getTitle(), options.getMessage(), options.getIconType(),
                                 options.getAssociatedComponent())
        {
            setLookAndFeel (&ownLookAndFeel);

            // Return codes: 1 + the button's place; 0 is the framework's for a box closed
            // otherwise. Escape closes a box of several buttons choosing none of them.
            const auto count = options.getNumButtons();

            for (auto i = 0; i < count; ++i)
                addButton (options.getButtonText (i), i + 1,
                           i == 0 ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress(),
                           count == 1 ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress());

            closesOnEscapeAlone = count > 1;
            laidOut = getLocalBounds();

            juce::Desktop::getInstance().addDarkModeSettingListener (this);
        }

        ~ProgramMessageBox() override
        {
            juce::Desktop::getInstance().removeDarkModeSettingListener (this);
            setLookAndFeel (nullptr);
        }

        void userTriedToCloseWindow() override
        {
            exitModalState (0);
        }

        bool keyPressed (const juce::KeyPress& key) override
        {
            if (closesOnEscapeAlone && key == juce::KeyPress (juce::KeyPress::escapeKey))
            {
                exitModalState (0);
                return true;
            }

            return juce::AlertWindow::keyPressed (key);
        }

        // The box asks for its laid-out size before the window manager has taken it on;
        // now and then the window manager kept the size the box had before its buttons
        // were added, and the framework took that size from it: the box showed without
        // its buttons. Its own size is asked again (a few times at most).
        void resized() override
        {
            juce::AlertWindow::resized();

            if (laidOut.isEmpty() || getLocalBounds() == laidOut || corrections >= 3)
                return;

            ++corrections;
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ProgramMessageBox> (this)]
            {
                if (safe != nullptr && safe->getLocalBounds() != safe->laidOut)
                    safe->setBounds (safe->getBounds().withSizeKeepingCentre (safe->laidOut.getWidth(), safe->laidOut.getHeight()));
            });
        }

    private:
        // A switch of the desktop's theme while the box is open recolours it too, after
        // the window has taken the new mode (the listeners' order is the framework's).
        void darkModeSettingChanged() override
        {
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ProgramMessageBox> (this)]
            {
                if (safe == nullptr)
                    return;

                safe->ownLookAndFeel.followDarkMode();
                safe->sendLookAndFeelChange();
                safe->repaint();
            });
        }

        juce::Rectangle<int> laidOut;   // empty until the buttons are in
        int corrections = 0;
        bool closesOnEscapeAlone = false;
    };
}

void showMessageBox (const juce::MessageBoxOptions& options, std::function<void (int)> onClosed)
{
    auto box = std::make_unique<ProgramMessageBox> (options);
    box->enterModalState (true, juce::ModalCallbackFunction::create ([onClosed = std::move (onClosed)] (int result)
    {
        if (onClosed)
            onClosed (result - 1);
    }), true);
    box.release();   // deleted by the framework when it closes
}

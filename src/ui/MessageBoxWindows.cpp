#include "ui/MessageBox.h"

void showMessageBox (const juce::MessageBoxOptions& options, std::function<void (int)> onClosed)
{
    // The framework's task dialog reports the button's place in the options, and has no
    // other way to close.
    juce::NativeMessageBox::showAsync (options, [onClosed = std::move (onClosed)] (int result)
    {
        if (onClosed)
            onClosed (result);
    });
}

#include "ui/WebPageOpening.h"

#include "platform/DesktopOpener.h"
#include "ui/MessageBox.h"

void openWebPageOrShowAddress (const juce::URL& page)
{
    if (openWebPage (page))
        return;

    showMessageBox (juce::MessageBoxOptions()
                        .withIconType (juce::MessageBoxIconType::InfoIcon)
                        .withTitle ("No web browser found")
                        .withMessage ("No web browser could be started on this PC. To open the page, type its address "
                                      "into a browser:\n\n" + page.toString (true))
                        .withButton ("OK"));
}

// Settings files of shapes no byte-level mutation reaches in a short input: nested up to
// sixteen thousand levels deep, or with up to sixteen thousand values, or holding a
// stored value that is itself deep XML. The first bytes choose the shape; the rest are
// spliced in as names and values.

#include "SettingsPipeline.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;

    const auto shape = data[0] % 4;
    const std::string piece (reinterpret_cast<const char*> (data + 3), size - 3);
    // Up to 16,384 repeats (ten thousand levels already overflow the framework's reader
    // under AddressSanitizer) and about 1.5 MB of text, past what the check lets through.
    const auto count = std::min ((size_t) (((unsigned) data[1] << 8 | data[2]) % 16385),
                                 (size_t) 1'500'000 / (piece.size() + 40));

    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    text.reserve (count * (piece.size() + 40) + 100);

    switch (shape)
    {
        case 0:   // deep elements inside a stored value
            text += "<VALUE name=\"midiDeviceSettings\">";
            for (size_t i = 0; i < count; ++i) text += "<" + piece + ">";
            for (size_t i = 0; i < count; ++i) text += "</" + piece + ">";
            text += "</VALUE>";
            break;

        case 1:   // many values
            for (size_t i = 0; i < count; ++i)
                text += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"" + piece + "\"/>";
            break;

        case 2:   // a value whose text is deep XML, escaped into the attribute
            text += "<VALUE name=\"midiDeviceSettings\" val=\"";
            for (size_t i = 0; i < count; ++i) text += "&lt;" + piece + "&gt;";
            text += "\"/>";
            break;

        default:  // wide: one stored element with many children
            text += "<VALUE name=\"midiDeviceSettings\"><DEVICESETUP>";
            for (size_t i = 0; i < count; ++i) text += "<MIDIOUTPUT name=\"" + piece + "\"/>";
            text += "</DEVICESETUP></VALUE>";
            break;
    }

    text += "\n</PROPERTIES>\n";
    fuzzsupport::runSettingsPipeline (text.data(), text.size());
    return 0;
}

#include "bridge/OSCLogFormat.h"

#include "bridge/StrictUtf8.h"

#include <limits>

namespace OSCLogFormat
{
    juce::String indentation (int level)
    {
        // A negative level counts as 0; level 3 gives six spaces.
        return juce::String().paddedRight (' ', 2 * juce::jmax (0, level));
    }

    namespace
    {
        juce::String messageHeader (const juce::OSCMessage& message, int level)
        {
            return indentation (level) + "- osc message, address = '" + message.getAddressPattern().toString()
                   + "', " + juce::String (message.size()) + " argument(s)";
        }

        juce::String bundleHeader (const juce::OSCBundle& bundle, int level)
        {
            // "Immediately" is no point in time: converted, it prints as a broken date before 1970.
            const auto& timeTag = bundle.getTimeTag();

            return indentation (level) + "- osc bundle, time tag = "
                   + (timeTag.isImmediately() ? juce::String ("immediately")
                                              : timeTag.toTime().toString (true, true, true, true));
        }

        /** Appends the lines of the element, leaving out its first `skip` lines (and
            counting them off `skip`) without formatting them.
        */
        void appendLines (const juce::OSCBundle::Element& element, int level, int& skip, juce::StringArray& lines)
        {
            if (element.isMessage())
            {
                const auto& message = element.getMessage();

                if (skip > 0)
                    --skip;
                else
                    lines.add (messageHeader (message, level));

                const auto first = juce::jmin (skip, message.size());
                skip -= first;

                for (int i = first; i < message.size(); ++i)
                    lines.add (argument (message[i], level + 1));

                return;
            }

            if (! element.isBundle())
                return;

            const auto& bundle = element.getBundle();

            if (skip > 0)
                --skip;
            else
                lines.add (bundleHeader (bundle, level));

            for (const auto& child : bundle)
            {
                // Counted only while lines are being left out.
                if (skip > 0)
                {
                    if (const auto count = countLines (child); skip >= count)
                    {
                        skip -= count;
                        continue;
                    }
                }

                appendLines (child, level + 1, skip, lines);
            }
        }
    }

    int countLines (const juce::OSCBundle::Element& element)
    {
        if (element.isMessage())
            return 1 + element.getMessage().size();

        if (! element.isBundle())
            return 0;

        int count = 1;

        for (const auto& child : element.getBundle())
            count += countLines (child);

        return count;
    }

    juce::StringArray lastLines (const juce::OSCBundle::Element& element, int level, int maxLines)
    {
        juce::StringArray lines;
        int skip = juce::jmax (0, countLines (element) - juce::jmax (0, maxLines));
        appendLines (element, level, skip, lines);
        return lines;
    }

    juce::StringArray message (const juce::OSCMessage& message, int level)
    {
        return lastLines (juce::OSCBundle::Element (message), level, std::numeric_limits<int>::max());
    }

    juce::String argument (const juce::OSCArgument& argument, int level)
    {
        juce::String typeName, value;

        if (argument.isFloat32())
        {
            typeName = "float32";
            value = juce::String (argument.getFloat32());
        }
        else if (argument.isInt32())
        {
            typeName = "int32";
            value = juce::String (argument.getInt32());
        }
        else if (argument.isString())
        {
            typeName = "string";
            value = argument.getString();
        }
        else if (argument.isBlob())
        {
            typeName = "blob";
            // A blob is shown as text only when it is well-formed UTF-8: the framework's
            // decoding of malformed text can write past its own buffer.
            const auto& blob = argument.getBlob();
            const auto* bytes = static_cast<const char*> (blob.getData());
            value = isStrictUtf8 (bytes, blob.getSize())
                        ? juce::String::fromUTF8 (bytes, (int) blob.getSize())
                        : "(" + juce::String (blob.getSize()) + " bytes, not UTF-8 text)";
        }
        else
        {
            typeName = "(unknown)";
        }

        return indentation (level + 1) + "- " + typeName.paddedRight (' ', 12) + value;
    }

    juce::StringArray bundle (const juce::OSCBundle& bundle, int level)
    {
        return lastLines (juce::OSCBundle::Element (bundle), level, std::numeric_limits<int>::max());
    }

    juce::String invalidPacket (int size)
    {
        return "- (" + juce::String (size) + "bytes with invalid format)";
    }
}

juce::String OSCLogFormat::notShown (int count)
{
    auto digits = juce::String (juce::jmax (0, count));

    for (auto i = digits.length() - 3; i > 0; i -= 3)
        digits = digits.substring (0, i) + "," + digits.substring (i);

    return "... " + digits + (count == 1 ? " message not shown" : " messages not shown");
}

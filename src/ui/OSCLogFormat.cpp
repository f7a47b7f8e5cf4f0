#include "ui/OSCLogFormat.h"

#include "common/StrictUtf8.h"

#include <limits>

namespace OSCLogFormat
{
    juce::String indentation (int level)
    {
        return juce::String().paddedRight (' ', 2 * juce::jmax (0, level));
    }

    namespace
    {
        /** Cut to maxLineLength characters: a row shows far less, and a line is kept in
            memory for as long as it is in the log.
        */
        juce::String bounded (juce::String line)
        {
            if (line.length() <= maxLineLength)
                return line;

            return line.substring (0, maxLineLength) + "...";
        }

        juce::String withThousands (int count)
        {
            auto digits = juce::String (juce::jmax (0, count));

            for (auto i = digits.length() - 3; i > 0; i -= 3)
                digits = digits.substring (0, i) + "," + digits.substring (i);

            return digits;
        }

        juce::String messageHeader (const juce::OSCMessage& message, int level)
        {
            return bounded (indentation (level) + "- osc message, address = '" + message.getAddressPattern().toString()
                            + "', " + juce::String (message.size()) + " argument(s)");
        }

        juce::String bundleHeader (const juce::OSCBundle& bundle, int level)
        {
            // "Immediately" is no point in time: converted, it prints as a broken date before 1970.
            const auto& timeTag = bundle.getTimeTag();

            return indentation (level) + "- osc bundle, time tag = "
                   + (timeTag.isImmediately() ? juce::String ("immediately")
                                              : timeTag.toTime().toString (true, true, true, true));
        }

        /** Each append below adds the lines of its message or bundle, leaving out its
            first `skip` lines (and counting them off `skip`) without formatting them.
        */
        template <typename MakeLine>
        void appendLine (int& skip, juce::StringArray& lines, MakeLine&& makeLine)
        {
            if (skip > 0)
                --skip;
            else
                lines.add (makeLine());
        }

        void appendLines (const juce::OSCMessage& message, int level, int& skip, juce::StringArray& lines)
        {
            appendLine (skip, lines, [&] { return messageHeader (message, level); });

            const auto shown = juce::jmin (message.size(), maxArgumentsShown);
            const auto first = juce::jmin (skip, shown);
            skip -= first;

            for (int i = first; i < shown; ++i)
                lines.add (argument (message[i], level + 1));

            if (message.size() > shown)
                appendLine (skip, lines, [&] { return moreArguments (message.size() - shown, level + 1); });
        }

        void appendLines (const juce::OSCBundle& bundle, int level, int& skip, juce::StringArray& lines);

        void appendLines (const juce::OSCBundle::Element& element, int level, int& skip, juce::StringArray& lines)
        {
            if (element.isMessage())
                appendLines (element.getMessage(), level, skip, lines);
            else if (element.isBundle())
                appendLines (element.getBundle(), level, skip, lines);
        }

        void appendLines (const juce::OSCBundle& bundle, int level, int& skip, juce::StringArray& lines)
        {
            appendLine (skip, lines, [&] { return bundleHeader (bundle, level); });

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

        template <typename Content>
        juce::StringArray lastLinesOf (const Content& content, int level, int maxLines)
        {
            juce::StringArray lines;
            int skip = juce::jmax (0, countLines (content) - juce::jmax (0, maxLines));
            appendLines (content, level, skip, lines);
            return lines;
        }
    }

    int countLines (const juce::OSCMessage& message)
    {
        return 1 + juce::jmin (message.size(), maxArgumentsShown) + (message.size() > maxArgumentsShown ? 1 : 0);
    }

    int countLines (const juce::OSCBundle& bundle)
    {
        int count = 1;

        for (const auto& child : bundle)
            count += countLines (child);

        return count;
    }

    int countLines (const juce::OSCBundle::Element& element)
    {
        if (element.isMessage())
            return countLines (element.getMessage());

        return element.isBundle() ? countLines (element.getBundle()) : 0;
    }

    juce::StringArray lastLines (const juce::OSCBundle::Element& element, int level, int maxLines)
    {
        return lastLinesOf (element, level, maxLines);
    }

    juce::StringArray lastLines (const juce::OSCMessage& message, int level, int maxLines)
    {
        return lastLinesOf (message, level, maxLines);
    }

    juce::StringArray lastLines (const juce::OSCBundle& bundle, int level, int maxLines)
    {
        return lastLinesOf (bundle, level, maxLines);
    }

    juce::String moreArguments (int count, int level)
    {
        return indentation (level + 1) + "... " + withThousands (count) + " more";
    }

    juce::StringArray message (const juce::OSCMessage& message, int level)
    {
        return lastLines (message, level, std::numeric_limits<int>::max());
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

        return bounded (indentation (level + 1) + "- " + typeName.paddedRight (' ', 12) + value);
    }

    juce::StringArray bundle (const juce::OSCBundle& bundle, int level)
    {
        return lastLines (bundle, level, std::numeric_limits<int>::max());
    }

    juce::String invalidPacket (int size)
    {
        return "- (" + juce::String (size) + "bytes with invalid format)";
    }
}

juce::String OSCLogFormat::notShown (int count)
{
    return "... " + withThousands (count) + (count == 1 ? " message not shown" : " messages not shown");
}

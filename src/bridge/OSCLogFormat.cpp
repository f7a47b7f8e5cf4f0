#include "bridge/OSCLogFormat.h"

namespace OSCLogFormat
{
    juce::String indentation (int level)
    {
        return juce::String().paddedRight (' ', 2 * juce::jmax (0, level));
    }

    juce::StringArray message (const juce::OSCMessage& message, int level)
    {
        juce::StringArray lines;
        lines.add (indentation (level) + "- osc message, address = '" + message.getAddressPattern().toString()
                   + "', " + juce::String (message.size()) + " argument(s)");

        for (const auto& arg : message)
            lines.add (argument (arg, level + 1));

        return lines;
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
            const auto& blob = argument.getBlob();
            value = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()), (int) blob.getSize());
        }
        else
        {
            typeName = "(unknown)";
        }

        return indentation (level + 1) + "- " + typeName.paddedRight (' ', 12) + value;
    }

    juce::StringArray bundle (const juce::OSCBundle& bundle, int level)
    {
        // "Immediately" is no point in time: converted, it prints as a broken date before 1970.
        const auto& timeTag = bundle.getTimeTag();

        juce::StringArray lines;
        lines.add (indentation (level) + "- osc bundle, time tag = "
                   + (timeTag.isImmediately() ? juce::String ("immediately")
                                              : timeTag.toTime().toString (true, true, true, true)));

        for (const auto& element : bundle)
        {
            if (element.isMessage())
                lines.addArray (message (element.getMessage(), level + 1));
            else if (element.isBundle())
                lines.addArray (OSCLogFormat::bundle (element.getBundle(), level + 1));
        }

        return lines;
    }

    juce::String invalidPacket (int size)
    {
        return "- (" + juce::String (size) + "bytes with invalid format)";
    }
}

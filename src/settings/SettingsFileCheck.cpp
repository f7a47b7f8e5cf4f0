#include "settings/SettingsFileCheck.h"

#include "common/StrictUtf8.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
    /** A cursor over the text that never reads past its end. */
    struct Reader
    {
        const char* p;
        const char* end;

        bool atEnd() const noexcept                 { return p >= end; }
        char peek (size_t ahead = 0) const noexcept { return (size_t) (end - p) > ahead ? p[ahead] : 0; }

        bool startsWith (const char* text) const noexcept
        {
            const auto length = std::strlen (text);
            return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
        }

        /** Moves just past the next occurrence of the text; false if there is none. */
        bool skipPast (const char* text) noexcept
        {
            for (; ! atEnd(); ++p)
            {
                if (startsWith (text))
                {
                    p += std::strlen (text);
                    return true;
                }
            }

            return false;
        }

        void skipWhiteSpace() noexcept
        {
            while (! atEnd() && isWhiteSpace (*p))
                ++p;
        }

        static bool isWhiteSpace (char c) noexcept  { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    };

    bool isNameStart (unsigned char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    }

    bool isNameCharacter (unsigned char c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    bool readName (Reader& r, std::string& name)
    {
        if (! isNameStart ((unsigned char) r.peek()))
            return false;

        const auto start = r.p;

        while (! r.atEnd() && isNameCharacter ((unsigned char) *r.p))
            ++r.p;

        name.assign (start, r.p);
        return true;
    }

    /** A reference, the '&' already read: a named entity of the five, or a character
        number that is a Unicode scalar value other than 0.
    */
    bool readReference (Reader& r)
    {
        if (r.peek() == '#')
        {
            ++r.p;
            const bool hex = r.peek() == 'x';
            r.p += hex ? 1 : 0;

            juce::uint32 value = 0;
            int digits = 0;

            for (; ! r.atEnd() && *r.p != ';'; ++r.p, ++digits)
            {
                const auto c = *r.p;
                int digit = -1;

                if (c >= '0' && c <= '9')                digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')    digit = c - 'A' + 10;

                if (digit < 0 || digits >= 8)
                    return false;

                value = value * (hex ? 16u : 10u) + (juce::uint32) digit;
            }

            if (r.atEnd() || digits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
                return false;

            ++r.p;
            return true;
        }

        for (const auto* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (r.startsWith (entity))
            {
                r.p += std::strlen (entity);
                return true;
            }
        }

        return false;
    }

    /** Whether the framework's XML writer writes this byte of an attribute value as a
        reference: everything but letters, digits and the punctuation below, and a
        non-ASCII character once, counted at its first byte. The same set as the writer's
        own table, which juce_XmlElement.cpp keeps private.
    */
    bool isWrittenAsReference (unsigned char byte)
    {
        if (byte >= 0x80)
            return byte >= 0xc0;

        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
            return false;

        return byte < 0x20 || std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", byte) == nullptr;
    }

    bool readAttributeValue (Reader& r)
    {
        const auto quote = r.peek();

        if (quote != '"' && quote != '\'')
            return false;

        int numReferences = 0;

        for (++r.p; ! r.atEnd(); ++r.p)
        {
            if (*r.p == quote)
            {
                ++r.p;
                return true;
            }

            if (*r.p == '<')
                return false;

            if (*r.p == '&')
            {
                ++r.p;

                // The framework's reader grows the value once per reference, copying it
                // each time: a long value full of them takes it minutes.
                if (++numReferences > SettingsFileCheck::maxReferencesPerValue || ! readReference (r))
                    return false;

                --r.p;   // the loop steps past the reference's last character
            }
            else if (isWrittenAsReference ((unsigned char) *r.p)
                      && ++numReferences > SettingsFileCheck::maxReferencesPerValue)
            {
                // Saved again, this character becomes a reference: past the limit, the
                // program would write a file it then refuses to read.
                return false;
            }
        }

        return false;
    }

    /** A start tag, its '<' already read: the name, then attributes up to '>' or '/>'. */
    bool readStartTag (Reader& r, std::string& name, bool& isEmptyElement)
    {
        if (! readName (r, name))
            return false;

        for (;;)
        {
            const auto hadWhiteSpace = Reader::isWhiteSpace (r.peek());
            r.skipWhiteSpace();

            if (r.startsWith ("/>"))
            {
                r.p += 2;
                isEmptyElement = true;
                return true;
            }

            if (r.peek() == '>')
            {
                ++r.p;
                isEmptyElement = false;
                return true;
            }

            std::string attribute;

            if (! hadWhiteSpace || ! readName (r, attribute))
                return false;

            r.skipWhiteSpace();

            if (r.peek() != '=')
                return false;

            ++r.p;
            r.skipWhiteSpace();

            if (! readAttributeValue (r))
                return false;
        }
    }
}

namespace
{
    /** The element scan shared by whole files and stored values: an optional XML
        declaration at the start, then one root element (named rootName, if given) with
        at most maxRootChildren elements directly inside it; elements as the class
        comment describes, and nothing but white space and comments around them.
    */
    bool isWellFormedElement (const char* text, size_t numBytes, const char* rootName, int maxRootChildren)
    {
        Reader r { text, text + numBytes };

        if (r.startsWith ("\xef\xbb\xbf"))
            r.p += 3;

        if (r.startsWith ("<?xml") && ! r.skipPast ("?>"))
            return false;

        std::vector<std::string> open;
        bool rootDone = false;
        int rootChildren = 0;

        while (! r.atEnd())
        {
            if (Reader::isWhiteSpace (*r.p))
            {
                ++r.p;
                continue;
            }

            // Nothing but white space stands outside the elements or between them: text
            // inside an element is what the framework cannot write back on one line.
            if (*r.p != '<')
                return false;

            if (r.startsWith ("<!--"))
            {
                r.p += 4;

                if (! r.skipPast ("-->"))
                    return false;

                continue;
            }

            if (r.startsWith ("<!") || r.startsWith ("<?"))
                return false;

            if (r.startsWith ("</"))
            {
                r.p += 2;
                std::string name;

                if (open.empty() || ! readName (r, name) || name != open.back())
                    return false;

                r.skipWhiteSpace();

                if (r.peek() != '>')
                    return false;

                ++r.p;
                open.pop_back();
                rootDone = open.empty();
                continue;
            }

            ++r.p;
            std::string name;
            bool isEmptyElement = false;

            if (rootDone || (int) open.size() >= SettingsFileCheck::maxDepth || ! readStartTag (r, name, isEmptyElement))
                return false;

            if (open.empty() && rootName != nullptr && name != rootName)
                return false;

            if (open.size() == 1 && ++rootChildren > maxRootChildren)
                return false;

            if (isEmptyElement)
                rootDone = open.empty();
            else
                open.push_back (std::move (name));
        }

        return rootDone;
    }
}

bool SettingsFileCheck::isLoadable (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > maxFileSize)
        return false;

    const auto* text = static_cast<const char*> (data);
    return isStrictUtf8 (text, numBytes) && isWellFormedElement (text, numBytes, "PROPERTIES", maxValues);
}

bool SettingsFileCheck::isSafeValue (const void* data, size_t numBytes)
{
    if (numBytes == 0)
        return true;

    const auto* text = static_cast<const char*> (data);

    if (data == nullptr || ! isStrictUtf8 (text, numBytes))
        return false;

    // The framework tries every value as XML when it saves, looking for a declaration
    // and an element anywhere in it; a value without '<' is plain text to it.
    if (std::memchr (text, '<', numBytes) == nullptr)
        return true;

    return isWellFormedElement (text, numBytes, nullptr, std::numeric_limits<int>::max());
}

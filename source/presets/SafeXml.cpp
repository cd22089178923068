#include "SafeXml.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace vantrel
{

namespace
{
    // Strict UTF-8 up to the first zero byte (where the framework's strings end): no overlong
    // forms, surrogates or code points past U+10FFFF. The framework's own check lets overlong
    // forms through, and its XML writer then turns them into bytes that are not UTF-8.
    bool isStrictUtf8 (const unsigned char* s, size_t n)
    {
        for (size_t i = 0; i < n && s[i] != 0;)
        {
            const auto c = s[i];

            if (c < 0x80)
            {
                ++i;
                continue;
            }

            size_t length;
            juce::uint32 codePoint;

            if (c >= 0xc2 && c <= 0xdf)
            {
                length = 2;
                codePoint = c & 0x1fu;
            }
            else if (c >= 0xe0 && c <= 0xef)
            {
                length = 3;
                codePoint = c & 0x0fu;
            }
            else if (c >= 0xf0 && c <= 0xf4)
            {
                length = 4;
                codePoint = c & 0x07u;
            }
            else
                return false;

            if (i + length > n)
                return false;

            for (size_t k = 1; k < length; ++k)
            {
                if ((s[i + k] & 0xc0) != 0x80)
                    return false;

                codePoint = (codePoint << 6) | (s[i + k] & 0x3fu);
            }

            if ((length == 3 && (codePoint < 0x800 || (codePoint >= 0xd800 && codePoint <= 0xdfff)))
                || (length == 4 && (codePoint < 0x10000 || codePoint > 0x10ffff)))
                return false;

            i += length;
        }

        return true;
    }
    // Repeated attribute names make a document malformed; which of them the framework's
    // readers would take differs from one reader to the next.
    bool hasRepeatedAttributes (const juce::XmlElement& element)
    {
        std::set<juce::String> names;

        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (! names.insert (element.getAttributeName (i)).second)
                return true;

        for (const auto* child : element.getChildIterator())
            if (hasRepeatedAttributes (*child))
                return true;

        return false;
    }

    // Where the characters of a text stand: inside a tag (where a quoted attribute value may
    // hold '<' and '>') or between tags, as the parser will see them.
    struct TagTracker
    {
        enum class Step
        {
            betweenTags,
            tagOpens,
            insideTag,
            tagCloses
        };

        Step take (juce::juce_wchar c) noexcept
        {
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;

                return Step::insideTag;
            }

            if (inTag)
            {
                if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    inTag = false;

                return inTag ? Step::insideTag : Step::tagCloses;
            }

            inTag = c == '<';
            return inTag ? Step::tagOpens : Step::betweenTags;
        }

        bool inTag = false;
        juce::juce_wchar quote = 0;
    };

    // The framework's parser and tree builder recurse once per level of nesting, so a
    // document nested a few hundred thousand levels deep overflows the stack. Ours have two.
    bool isNestedDeeperThan (const juce::String& text, int limit)
    {
        int depth = 0;
        TagTracker tags;
        juce::juce_wchar previous = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            const auto step = tags.take (c);

            if (step == TagTracker::Step::tagCloses && previous == '/')
            {
                --depth;
            }
            else if (step == TagTracker::Step::tagOpens)
            {
                if (p[1] == '/')
                    depth -= 2; // the closing tag's own '>' does not count again

                if (++depth > limit)
                    return true;
            }

            previous = c;
        }

        return false;
    }

    // XML comments (a user's note in a preset file) are taken out before the framework's
    // parser sees the text: followed by text inside an element, a comment sends it into an
    // endless loop. Only comments between tags count; false for one that is not closed or
    // holds "--", which XML does not allow.
    bool removeComments (juce::String& text)
    {
        if (! text.contains ("<!--"))
            return true;

        juce::String result;
        TagTracker tags;
        auto p = text.getCharPointer();
        auto copiedUpTo = p;

        while (! p.isEmpty())
        {
            if (! tags.inTag && juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("<!--"), 4) == 0)
            {
                const auto end = juce::CharacterFunctions::find (p + 4, juce::CharPointer_ASCII ("--"));

                if (end.isEmpty() || end[2] != '>')
                    return false;

                result.appendCharPointer (copiedUpTo, p);
                p = end + 3;
                copiedUpTo = p;
                continue;
            }

            tags.take (*p);
            ++p;
        }

        result.appendCharPointer (copiedUpTo, p);
        text = result;
        return true;
    }

    // The framework's number reader gathers the digits of an exponent in an int without a
    // bound, so a value such as "2E2222222222" overflows it. Its reading is followed here up
    // to the exponent, which is refused from ten significant digits on (a double's exponent
    // has three).
    bool hasOverflowingExponent (const juce::String& text)
    {
        auto p = text.getCharPointer();
        p.incrementToEndOfWhitespace();

        if (*p == '-' || *p == '+')
            ++p;

        for (bool point = false; p.isDigit() || (*p == '.' && ! point); ++p)
            point = point || *p == '.';

        if (*p != 'e' && *p != 'E')
            return false;

        ++p;

        if (*p == '-' || *p == '+')
            ++p;

        while (*p == '0')
            ++p;

        int digits = 0;

        for (; p.isDigit(); ++p)
            ++digits;

        return digits >= 10;
    }
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes)
{
    if (utf8 == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    const auto* bytes = static_cast<const char*> (utf8);

    // A byte order mark, as some editors write one, says nothing the text does not.
    if (numBytes >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
    {
        bytes += 3;
        numBytes -= 3;

        if (numBytes == 0)
            return {};
    }

    if (! isStrictUtf8 (reinterpret_cast<const unsigned char*> (bytes), numBytes))
        return {};

    auto text = juce::String::fromUTF8 (bytes, (int) numBytes);

    if (! removeComments (text))
        return {};

    // Only the subset of XML that our own writer produces, and comments: one leading
    // declaration, then elements and attributes. Declarations ("<!DOCTYPE", "<!ENTITY") would
    // be expanded without limit, and a processing instruction followed by text inside an
    // element sends the framework's parser into an endless loop.
    auto body = text.trimStart();

    if (body.startsWith ("<?xml"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);

    if (body.contains ("<?") || body.contains ("<!") || isNestedDeeperThan (body, 64))
        return {};

    auto xml = juce::XmlDocument::parse (text);

    if (xml == nullptr || hasRepeatedAttributes (*xml))
        return {};

    return xml;
}

bool hasUsableParameterValues (const juce::ValueTree& parameterTree)
{
    for (const auto& child : parameterTree)
    {
        // The parameter state matches children by their "id", whatever their type.
        if (! child.hasProperty ("id") || ! child.hasProperty ("value"))
            continue;

        const auto& text = child.getProperty ("value");

        if (text.isString() && hasOverflowingExponent (text.toString()))
            return false;

        // The same conversion the parameter state applies when it reads the value.
        const auto value = static_cast<float> (text);

        if (! std::isfinite (value))
            return false;
    }

    return true;
}

} // namespace vantrel

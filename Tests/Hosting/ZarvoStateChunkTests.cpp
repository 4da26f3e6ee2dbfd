#include "Hosting/ZarvoStateChunk.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<juce::uint8>;

Bytes chunkOf (const juce::XmlElement& state)
{
    juce::MemoryBlock block ("stale content", 13);
    copyXmlToStateChunk (state, block);
    auto* data = static_cast<const juce::uint8*> (block.getData());
    return Bytes (data, data + block.getSize());
}

Bytes header (juce::uint32 marker, juce::uint32 length)
{
    Bytes bytes;

    for (auto value : { marker, length })
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((juce::uint8) (value >> (8 * i)));

    return bytes;
}

Bytes withText (Bytes bytes, const std::string& text)
{
    bytes.insert (bytes.end(), text.begin(), text.end());
    return bytes;
}

std::unique_ptr<juce::XmlElement> read (const Bytes& bytes)
{
    return getXmlFromStateChunk (bytes.data(), (int) bytes.size());
}

TEST (ZarvoStateChunk, WritesMarkerLengthOneLineOfXmlAndTwoZeros)
{
    // <state a="xx...x"/> is 13 bytes besides the value.
    juce::XmlElement state ("state");
    state.setAttribute ("a", juce::String::repeatedString ("x", 100 - 13));

    const auto text = std::string ("<state a=\"") + std::string (87, 'x') + "\"/>";
    ASSERT_EQ (100u, text.size());

    EXPECT_EQ (withText (header (0x1040, 100), text + std::string (2, '\0')), chunkOf (state));
}

TEST (ZarvoStateChunk, NestedStateIsOneLineWithoutDeclaration)
{
    auto state = juce::parseXML ("<manager zarvoLogOptions=\"32\"><panel name=\"P\"><modulator name=\"m\"/></panel></manager>");
    ASSERT_NE (nullptr, state);

    const auto chunk = chunkOf (*state);
    const std::string text (chunk.begin() + 8, chunk.end() - 2);

    EXPECT_EQ ("<manager zarvoLogOptions=\"32\"><panel name=\"P\"><modulator name=\"m\"/></panel></manager>", text);
    EXPECT_EQ (header (0x1040, (juce::uint32) text.size()), Bytes (chunk.begin(), chunk.begin() + 8));
}

TEST (ZarvoStateChunk, RoundTripsNonAsciiNamesCountingBytes)
{
    juce::XmlElement state ("manager");
    state.createNewChildElement ("panel")->setAttribute ("name", juce::CharPointer_UTF8 ("Synth \xc3\xa9t\xc3\xa9 \xe2\x82\xac"));

    const auto chunk = chunkOf (state);
    const auto length = juce::ByteOrder::littleEndianInt (chunk.data() + 4);
    EXPECT_EQ (chunk.size(), (size_t) length + 10);

    auto restored = read (chunk);
    ASSERT_NE (nullptr, restored);
    EXPECT_TRUE (restored->isEquivalentTo (&state, false));
}

TEST (ZarvoStateChunk, RefusesChunksThatAreNotStatesSayingWhy)
{
    const std::string valid = "<s v=\"1\"/>";
    const auto good = withText (header (0x1040, (juce::uint32) valid.size()), valid);
    const char* tooShort = "it is too short";
    const char* badMarker = "it does not begin with the state marker";
    const char* badLength = "its length is not positive";
    const char* notXml = "its text is not XML";

    std::string deeplyNested;

    for (int i = 0; i < 30000; ++i)
        deeplyNested += "<a>";

    for (int i = 0; i < 30000; ++i)
        deeplyNested += "</a>";

    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* reason;
    };

    const std::vector<Case> refused {
        { "empty", {}, tooShort },
        { "header only", header (0x1040, 10), tooShort },
        { "seven bytes", Bytes (good.begin(), good.begin() + 7), tooShort },
        { "bad marker", withText (header (0x1041, (juce::uint32) valid.size()), valid), badMarker },
        { "marker in big-endian order", withText (header (0x40100000, (juce::uint32) valid.size()), valid), badMarker },
        { "zero length", withText (header (0x1040, 0), valid), badLength },
        { "negative length", withText (header (0x1040, 0x80000000u), valid), badLength },
        { "length -1", withText (header (0x1040, 0xffffffffu), valid), badLength },
        { "length beyond a cut element", Bytes (good.begin(), good.end() - 3), notXml },
        { "not XML", withText (header (0x1040, 9), "not a tag"), notXml },
        { "text before the tag", withText (header (0x1040, 10), "xmanager/>"), notXml },
        { "cut inside the start tag", withText (header (0x1040, 10), "<manage"), notXml },
        { "cut inside an attribute", withText (header (0x1040, 20), "<manager a=\"1"), notXml },
        { "entity cut at the end", withText (header (0x1040, 6), "<9>&#x"), "its text is not valid XML (it ends inside an entity reference)" },
        { "entity without its semicolon", withText (header (0x1040, 18), "<s v=\"&amp\"/>"),
          "its text is not valid XML (it holds an entity reference that is not complete)" },
        { "a processing instruction inside an element", withText (header (0x1040, 16), "<a><?x?>text</a>"),
          "its text is not valid XML (it holds a processing instruction inside an element)" },
        { "more levels than a panel file may have", withText (header (0x1040, 0x7fffffffu), deeplyNested),
          "its text is nested too deeply" },
    };

    for (const auto& c : refused)
    {
        juce::String reason;
        EXPECT_EQ (nullptr, getXmlFromStateChunk (c.bytes.data(), (int) c.bytes.size(), &reason)) << c.what;
        EXPECT_EQ (juce::String (c.reason), reason) << c.what;
    }

    EXPECT_EQ (nullptr, getXmlFromStateChunk (nullptr, 100));
}

TEST (ZarvoStateChunk, BytesThatAreNotUTF8AreReadAsReplacementCharacters)
{
    const std::string text = "<s v=\"a\xc3(\xed\xa0\x80\xf5z&#xe9;\"/>";
    const auto bytes = withText (header (0x1040, (juce::uint32) text.size()), text);
    const auto state = getXmlFromStateChunk (bytes.data(), (int) bytes.size());
    ASSERT_NE (nullptr, state);
    EXPECT_EQ (state->getStringAttribute ("v"), juce::String::fromUTF8 ("a\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz\xc3\xa9"));
}

TEST (ZarvoStateChunk, ReadsWhatIsThereWhenTheLengthGoesBeyondTheData)
{
    const std::string text = "<s v=\"1\"/>";

    for (auto length : { (juce::uint32) text.size(), (juce::uint32) text.size() + 50, 0x7fffffffu })
    {
        auto state = read (withText (header (0x1040, length), text));
        ASSERT_NE (nullptr, state) << length;
        EXPECT_EQ (juce::String ("1"), state->getStringAttribute ("v"));
    }

    auto shorter = read (withText (header (0x1040, 4), "<s/>trailing bytes"));
    ASSERT_NE (nullptr, shorter);
    EXPECT_TRUE (shorter->hasTagName ("s"));
}
} // namespace

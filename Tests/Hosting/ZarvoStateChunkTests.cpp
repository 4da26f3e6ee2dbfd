/*
 * Checks the conversion between a juce::XmlElement and the binary state chunk in both directions.
 * A chunk is the 32-bit marker 0x1040 and a 32-bit text length, both little-endian, then one line
 * of XML and two zero bytes. Small helpers build chunks by hand, so the writer is compared with
 * bytes it did not make itself, and the reader can be fed damaged headers and texts. Refused input
 * must give null, and mostly an exact reason too; accepted input must give back the expected tree
 * or attribute. Inputs found by fuzzing run under a time bound, because one way to fail there is
 * never to return. The tests share no state and can run in any order.
 */
#include "Hosting/ZarvoStateChunk.h"
#include "Support/RunWithinBound.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<juce::uint8>;

// Returns what the writer makes of the state, as a vector that owns its bytes and that gtest can
// compare and print.
Bytes chunkOf (const juce::XmlElement& state)
{
    // The block starts with 13 bytes of other content, so a writer that appended to the block, or
    // left an old tail in it, would fail the comparisons of exact bytes.
    juce::MemoryBlock block ("stale content", 13);
    copyXmlToStateChunk (state, block);
    auto* data = static_cast<const juce::uint8*> (block.getData());
    return Bytes (data, data + block.getSize());
}

// Builds the 8 header bytes without checking them, so that tests can also make headers the reader
// must refuse.
Bytes header (juce::uint32 marker, juce::uint32 length)
{
    Bytes bytes;

    // The low byte goes first, whatever the byte order of the machine: 0x1040 becomes 40 10 00 00,
    // and a length of 100 becomes 64 00 00 00.
    for (auto value : { marker, length })
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((juce::uint8) (value >> (8 * i)));

    return bytes;
}

// Takes the bytes by value and returns the extended copy, so the caller's header stays as it was.
// The two closing zeros are not added; a test that expects them puts them in the text.
Bytes withText (Bytes bytes, const std::string& text)
{
    bytes.insert (bytes.end(), text.begin(), text.end());
    return bytes;
}

// Reads without asking for a reason, for the tests that expect a tree.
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
    // Guards the test's own arithmetic: 10 bytes before the value, 87 in it and 3 after it make
    // 100.
    ASSERT_EQ (100u, text.size());

    // The length field says 100 although 102 bytes follow the header: the two zeros are not
    // counted. The whole chunk is 110 bytes.
    EXPECT_EQ (withText (header (0x1040, 100), text + std::string (2, '\0')), chunkOf (state));
}

TEST (ZarvoStateChunk, NestedStateIsOneLineWithoutDeclaration)
{
    auto state = juce::parseXML ("<manager zarvoLogOptions=\"32\"><panel name=\"P\"><modulator name=\"m\"/></panel></manager>");
    ASSERT_NE (nullptr, state);

    const auto chunk = chunkOf (*state);
    // Cuts off the 8 header bytes in front and the two zeros behind. What is left must equal the
    // parsed source, which is already on one line and has no declaration.
    const std::string text (chunk.begin() + 8, chunk.end() - 2);

    EXPECT_EQ ("<manager zarvoLogOptions=\"32\"><panel name=\"P\"><modulator name=\"m\"/></panel></manager>", text);
    EXPECT_EQ (header (0x1040, (juce::uint32) text.size()), Bytes (chunk.begin(), chunk.begin() + 8));
}

TEST (ZarvoStateChunk, RoundTripsNonAsciiNamesCountingBytes)
{
    juce::XmlElement state ("manager");
    // CharPointer_UTF8 tells JUCE how to decode the literal; a plain char pointer is meant for
    // ASCII only. The name has 11 characters but takes 15 bytes in UTF-8.
    state.createNewChildElement ("panel")->setAttribute ("name", juce::CharPointer_UTF8 ("Synth \xc3\xa9t\xc3\xa9 \xe2\x82\xac"));

    const auto chunk = chunkOf (state);
    const auto length = juce::ByteOrder::littleEndianInt (chunk.data() + 4);
    // The 10 stands for the 8 header bytes and the two closing zeros, so the length must count the
    // bytes of the text as written, not the characters of the state.
    EXPECT_EQ (chunk.size(), (size_t) length + 10);

    auto restored = read (chunk);
    ASSERT_NE (nullptr, restored);
    // With false, the order of the attributes counts as well.
    EXPECT_TRUE (restored->isEquivalentTo (&state, false));
}

TEST (ZarvoStateChunk, RefusesChunksThatAreNotStatesSayingWhy)
{
    const std::string valid = "<s v=\"1\"/>";
    // A chunk of 18 bytes that lacks the two closing zeros. Cases below are cut from it, or change
    // one header field around the same text, so that only the damage named can be the cause of the
    // refusal.
    const auto good = withText (header (0x1040, (juce::uint32) valid.size()), valid);
    const char* tooShort = "it is too short";
    const char* badMarker = "it does not begin with the state marker";
    const char* badLength = "its length is not positive";
    const char* notXml = "its text is not XML";

    std::string deeplyNested;

    // The text is well-formed, with 30000 opening tags and as many closing ones, so its depth
    // alone is the ground for refusing it.
    for (int i = 0; i < 30000; ++i)
        deeplyNested += "<a>";

    for (int i = 0; i < 30000; ++i)
        deeplyNested += "</a>";

    // The reason is compared as a whole, so a change to the reader's wording has to be made here
    // too.
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* reason;
    };

    // Some values need working out. 0x40100000 is stored as 00 00 10 40, which is 0x1040 with its
    // high byte first. 0x80000000 and 0xffffffff are negative when taken as signed. 0x7fffffff is
    // the largest positive length and makes the reader take all the text there is. The cut element
    // keeps 7 of its 10 text bytes, up to the 1 of the attribute value. Byte positions in reasons
    // count from 0 at the start of the text: "<a>&#x4" fills bytes 0 to 6, so the zero is byte 7.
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
        { "a CDATA section never closed", withText (header (0x1040, 0x7fffffffu), "<a><![CDATA[<b/><?x?>text</a>"),
          "its text is not valid XML (it holds a CDATA section that is never closed)" },
        { "a comment never closed", withText (header (0x1040, 0x7fffffffu), "<a><!-- <b/>&#x"),
          "its text is not valid XML (it holds a comment that is never closed)" },
        { "an entity cut at the end after a closing tag the reader takes whole", withText (header (0x1040, 0x7fffffffu), "<a><b></<!--x>&#x"),
          "its text is not valid XML (it ends inside an entity reference)" },
        { "an attribute without quotes, after which the reader reads the tag as content",
          withText (header (0x1040, 0x7fffffffu), "<a><b c=d <?x?>text</b></a>"),
          "its text is not valid XML (it holds a start tag that the reader cannot read)" },
        { "a processing instruction that the reader closes only after its opener", withText (header (0x1040, 0x7fffffffu), "<?>x<?y?><a><?z?>t</a>"),
          "its text is not valid XML (it holds a processing instruction inside an element)" },
        { "a comment that the reader closes only after its opener", withText (header (0x1040, 0x7fffffffu), "<!-->x--><a><?z?>t</a>"),
          "its text is not valid XML (it holds a processing instruction inside an element)" },
        { "entities that refer to each other", withText (header (0x1040, 0x7fffffffu), "<!DOCTYPE a [<!ENTITY b '&c;&c;'><!ENTITY c '&b;'>]><a>&b;</a>"),
          "its text is not valid XML (its document type declaration declares entities or other markup)" },
        { "an entity cut off by zero bytes", withText (header (0x1040, 12), std::string ("<a>&#x4\0\0</a>", 14)),
          "its text is not valid XML (it is binary data, not text: byte 7 is zero)" },
        { "a character reference above the last code point", withText (header (0x1040, 19), "<s v=\"&#x110000;\"/>"),
          "its text is not valid XML (it holds a character reference to a code that is no character)" },
        { "a character reference to a surrogate", withText (header (0x1040, 17), "<s v=\"&#55296;\"/>"),
          "its text is not valid XML (it holds a character reference to a code that is no character)" },
        { "more levels than a panel file may have", withText (header (0x1040, 0x7fffffffu), deeplyNested),
          "its text is nested too deeply" },
    };

    for (const auto& c : refused)
    {
        // A new string for each case, so that a reason left by the case before cannot satisfy the
        // check.
        juce::String reason;
        EXPECT_EQ (nullptr, getXmlFromStateChunk (c.bytes.data(), (int) c.bytes.size(), &reason)) << c.what;
        EXPECT_EQ (juce::String (c.reason), reason) << c.what;
    }

    // A null pointer must be refused even when the size given with it is not zero.
    EXPECT_EQ (nullptr, getXmlFromStateChunk (nullptr, 100));
}

TEST (ZarvoStateChunk, WhatTheFuzzerFoundIsRefusedOrReadInTime)
{
    // The chunks as the state chunk fuzzer found them: one read past the end of the text (the
    // checks stopped at an unclosed comment), two never ended (a processing instruction inside an
    // element), one wrote a null pointer to the stream when written back (TextBetweenElementsStays-
    // OnOneLine holds it made small). The last three hold a zero byte that more bytes follow; the
    // reader read only up to it, as the chunks cut there show, whose text the reader read on after
    // an attribute without quotes.
    const auto neverEnded = std::string ("@\020\000\000\252\001\001`<-F-->D\277\253\276\342C\003C\077e:->\352-\077\242<--></-<![CDATA[\077"
        "\262---!C\003C\077\242<--><\077DATA[\077\262---!C\003<`\077>C\275\274![CDAT/\377\377\377DAT/>\000"
        "\243!", 102);
    // The byte count is passed because these chunks hold zero bytes, some of them already in the
    // header; a string made from the literal alone would end at the first.
    const auto neverEndedEither = std::string ("@\020\000\000\252\001\001`<F--->DATA!C\003C\077\242<--><--<--></-<![CDATA[\077\262---!C\003C\077"
        "\242<--[ATD&>A<\077\262---!C\003C&->-\242C\242<-DA\242C\077>\077\242\034--><:->\352--\242-<:->\352-"
        "-\242-\242+\332\276\274\374\274\300P<--z<:-\242<-Z,\266\242\242,\366@\242-><:---@DA\242C\077-<-\242"
        "><:->\352--\242---@\360\242\325%;C\003C\077\262<--\204\303\305\322\301\025\322\253A!C\003C\077\242<"
        "--><:->\352--\242-\242\325%A\275O\301\322\322\017\267N\360\266\266\220<\376:\011\015><:---@\360>"
        "\000F/>\000!!", 253);
    const auto nullPointerChunk = std::string ("@\020\000\000\242\001\001`<!--\360@`![CDATA!-!--\242\077\242=CCC\303zCCCCCC\003\003\003`![CDA!AAATT"
        "D-!--\242<--><z->\352-%\377\377\377\377\377CCCCHCCCCCCC<\011CCCCCCCCCCCCCCCCCC\011C=CCC\303C!-!--"
        "\242;\242<--><z->\352-%\377\377\377\377\377CCC\355\377\377\377CCCCC<\011CCCCCCCCCCCCCCCCCC\011C=CCC"
        "\303CCCCCCC\003\003\003\003<-->z\352--\242'\242\242\242</)->\271![-\242'\242\242\242</)->\271![CDA"
        "\325\325\325A\325\325\325\325:->z\352--\242'\242\242\242</)->\271![-\242'\242\242\242</\325t\325-@"
        "\360>\000\000\242\001z->\242><:%ADT!-!\077\242--\242<-,-><:---@\360KCC\303\240-)\352\247>\000\000"
        "\242!", 323);
    // Gives a copy of a chunk another length and leaves its text alone. With the length set to the
    // position of the first zero byte, the text ends just before it: 91 covers bytes 0 to 90. The
    // check for zero bytes then no longer applies, and the markup itself must be refused. The
    // chunk must have at least its 8 header bytes.
    const auto withLength = [] (std::string bytes, juce::uint32 length)
    {
        // Bytes 4 to 7 are the length field, low byte first: 266 is stored as 0a 01 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[(size_t) (4 + i)] = (char) (length >> (8 * i));

        return bytes;
    };

    struct Case { const char* what; std::string bytes; const char* reason; };
    const Case cases[] = {
        { "read past the end", std::string ("@\020\000\000`<-><:><-></<!--A>&<->&#x;>", 31),
          "its text is not valid XML (it holds an entity reference that is not complete)" },
        { "never ended", neverEnded, "its text is not valid XML (it is binary data, not text: byte 91 is zero)" },
        { "never ended either", neverEndedEither, "its text is not valid XML (it is binary data, not text: byte 238 is zero)" },
        { "never ended, its length that of the text before the zero", withLength (neverEnded, 91),
          "its text is not valid XML (it holds a processing instruction inside an element)" },
        { "never ended either, its length that of the text before the zero", withLength (neverEndedEither, 238),
          "its text is not valid XML (it holds a start tag that the reader cannot read)" },
        { "wrote a null pointer when written back", nullPointerChunk, "its text is not valid XML (it is binary data, not text: byte 266 is zero)" },
        { "the same, its length that of the text before the zero", withLength (nullPointerChunk, 266),
          "its text is not valid XML (it holds a start tag that the reader cannot read)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The work owns a copy of the bytes and returns its results by value, so it holds no
        // reference into this loop if it does not end in time.
        const auto read = ZarvoTest::runWithinBound ([bytes = c.bytes]
        {
            juce::String reason;
            auto state = getXmlFromStateChunk (bytes.data(), (int) bytes.size(), &reason);
            juce::MemoryBlock written;

            // Writing back is inside the bound too, since a tree that was read can still make the
            // writer fail.
            if (state != nullptr)
                copyXmlToStateChunk (*state, written);

            // The tree moves into a shared_ptr because a tuple that holds a unique_ptr cannot be
            // copied.
            return std::make_tuple (std::shared_ptr<juce::XmlElement> (std::move (state)), reason, written);
        });

        // No value means that the time ran out. The assertion leaves the whole test, so the cases
        // after this one do not run.
        ASSERT_TRUE (read.has_value()) << "the reader did not end";
        const auto& [state, reason, written] = *read;

        if (c.reason != nullptr)
        {
            EXPECT_EQ (nullptr, state);
            EXPECT_EQ (juce::String (c.reason), reason);
            continue;
        }

        ASSERT_NE (nullptr, state) << reason;
        const auto again = getXmlFromStateChunk (written.getData(), (int) written.getSize());
        ASSERT_NE (nullptr, again);
        EXPECT_TRUE (again->isEquivalentTo (state.get(), false));
    }
}

TEST (ZarvoStateChunk, TextBetweenElementsStaysOnOneLine)
{
    // The framework's one-line form writes an element after a text node as if lines were on,
    // indenting its children and handing the stream a null line break.
    const auto longValue = std::string (80, 'v');
    // Each text is already in the exact form the writer must give, so it serves as both input and
    // expected output. The two 80-character values make a start tag of more than 160 characters,
    // which would show any wrapping of long attribute lists. The last text checks that escaped
    // characters come back escaped the same way, in attributes and in text nodes.
    const std::string texts[] = {
        "<a>t<b><c/></b></a>",
        "<a>t<b x=\"" + longValue + "\" y=\"" + longValue + "\"/>u<c><d>w<e/></d></c></a>",
        "<a x=\"&amp;&quot;&lt;\"><b>t &amp; u</b>v<c/></a>",
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        const auto state = juce::parseXML (text);
        ASSERT_NE (nullptr, state);

        const auto chunk = chunkOf (*state);
        // The first text has 19 bytes, so its chunk must be 8 + 19 + 2 = 29 bytes long, with 19 in
        // the length field.
        EXPECT_EQ (withText (header (0x1040, (juce::uint32) text.size()), text + std::string (2, '\0')), chunk);

        const auto again = read (chunk);
        ASSERT_NE (nullptr, again);
        EXPECT_TRUE (again->isEquivalentTo (state.get(), false));
    }
}

TEST (ZarvoStateChunk, BytesThatAreNotUTF8AreReadAsReplacementCharacters)
{
    // Bad bytes do not make the reader refuse a chunk. Here are a lead byte without its
    // continuation, a surrogate encoded in three bytes, and a byte that UTF-8 never uses. The
    // character reference after them must still be decoded.
    const std::string text = "<s v=\"a\xc3(\xed\xa0\x80\xf5z&#xe9;\"/>";
    const auto bytes = withText (header (0x1040, (juce::uint32) text.size()), text);
    const auto state = getXmlFromStateChunk (bytes.data(), (int) bytes.size());
    ASSERT_NE (nullptr, state);
    // Each bad byte becomes one U+FFFD: one for c3, whose following bracket is kept, then three
    // for ed a0 80 and one for f5.
    EXPECT_EQ (state->getStringAttribute ("v"), juce::String::fromUTF8 ("a\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz\xc3\xa9"));
}

TEST (ZarvoStateChunk, ReadsWhatIsThereWhenTheLengthGoesBeyondTheData)
{
    const std::string text = "<s v=\"1\"/>";

    // The text has 10 bytes, so the lengths are 10, 60 and the largest signed 32-bit value. Adding
    // the 8 header bytes to that last one in an int would overflow, so the limit has to come from
    // the bytes that remain.
    for (auto length : { (juce::uint32) text.size(), (juce::uint32) text.size() + 50, 0x7fffffffu })
    {
        auto state = read (withText (header (0x1040, length), text));
        ASSERT_NE (nullptr, state) << length;
        EXPECT_EQ (juce::String ("1"), state->getStringAttribute ("v"));
    }

    // In the other direction the length does bind: 4 covers just "<s/>", and the bytes after it
    // must not reach the XML parser, where they could spoil a good state.
    auto shorter = read (withText (header (0x1040, 4), "<s/>trailing bytes"));
    ASSERT_NE (nullptr, shorter);
    EXPECT_TRUE (shorter->hasTagName ("s"));
}
} // namespace

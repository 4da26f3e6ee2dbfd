#pragma once

#include "Foundation/ZarvoPanelFileType.h"

#include <juce_data_structures/juce_data_structures.h>

/** The four panel file forms on value trees: ".panel" (XML text), ".panelz" (zlib of the XML text
    and one zero byte), ".bpanel" (the framework's binary value-tree stream) and ".bpanelz" (zlib of
    that stream). Writers replace their target through a temporary file beside it; readers check
    every count and length against the data they hold, so bad files fail with a message.
*/
class ZarvoPanelFile final
{
public:
    /** Files and decompressed contents larger than this are refused. */
    static constexpr juce::int64 maxDataSize = (juce::int64) 512 * 1024 * 1024;

    /** Trees nested deeper than this are refused. */
    static constexpr int maxNestingDepth = 256;

    /** Files whose trees hold more nodes than this are refused: a panel of thousands of
        modulators holds some tens of thousands. */
    static constexpr int maxTreeNodes = 1 << 19;

    /** Files holding more properties than this, counted over all their trees, are refused. */
    static constexpr int maxProperties = 1 << 22;

    /** Trees holding more properties than this are refused: the framework looks through a
        tree's properties for each one it sets, so that k of them take k * k steps. A component,
        the largest tree of a panel, holds some hundreds. */
    static constexpr int maxPropertiesPerTree = 1 << 13;

    /** Files naming more different tree types and properties than this are refused: the
        framework keeps every name in one sorted table, which each new name shifts. A panel uses
        some hundreds. */
    static constexpr int maxNames = 1 << 16;

    /** Files holding more array items than this, counted over all their arrays, are refused. */
    static constexpr int maxArrayItems = 1 << 20;

    /** Files holding one value longer than this, in bytes, are refused: the data of an embedded
        resource is the longest a panel holds. */
    static constexpr int maxPropertyLength = 64 * 1024 * 1024;

    /** XML values and texts longer than this are refused: the base64 text of a value of
        maxPropertyLength bytes, as the XML forms write a block. */
    static constexpr int maxXmlValueLength = (maxPropertyLength + 2) / 3 * 4 + 16;

    /** Writes the XML document of the tree, or its zlib stream (level 9) with one zero byte after the text. */
    static void writeXml (juce::OutputStream& output, const juce::ValueTree& tree, bool compressed);

    /** Writes the binary value-tree stream of the tree, or its zlib stream (zlib's default level). */
    static void writeBinary (juce::OutputStream& output, const juce::ValueTree& tree, bool compressed);

    /** Returns the bytes of the tree in one of the four forms (PanelFileXML .. PanelFileBinaryCompressed). */
    static juce::MemoryBlock toBytes (const juce::ValueTree& tree, int fileType);

    /** Writes the tree in one of the four forms (PanelFileXML .. PanelFileBinaryCompressed); fails
        with the "savePanelXml ..." texts for the XML forms, the "savePanelBin ..." texts otherwise. */
    static juce::Result save (const juce::File& file, const juce::ValueTree& tree, int fileType);

    /** Writes ".panel" or ".panelz"; fails with the "savePanelXml ..." texts. */
    static juce::Result saveXml (const juce::File& file, const juce::ValueTree& tree, bool compressed);

    /** Writes ".bpanel" or ".bpanelz"; fails with the "savePanelBin ..." texts. */
    static juce::Result saveBinary (const juce::File& file, const juce::ValueTree& tree, bool compressed);

    /** Reads a panel file of any form, chosen by its extension, and sets `panelFilePath` in the tree. */
    static juce::Result open (const juce::File& file, juce::ValueTree& tree);

    /** Reads ".panel" or ".panelz"; a failure also logs the level-2 lines of the XML reader. */
    static juce::Result openXml (const juce::File& file, juce::ValueTree& tree);

    /** Reads ".bpanel" or ".bpanelz". */
    static juce::Result openBinary (const juce::File& file, juce::ValueTree& tree);

    /** Reads a binary panel from memory, through zlib when the flag is set. */
    static juce::Result openBinary (const juce::MemoryBlock& data, bool compressed, juce::ValueTree& tree);

    /** Reads one tree of any type from the binary value-tree stream, or from its zlib stream;
        bytes after the tree are ignored. */
    static juce::Result readTree (const void* data, size_t size, bool compressed, juce::ValueTree& tree);

    /** Inflates a whole zlib stream; fails on a damaged or truncated stream or past maxDataSize. */
    static juce::Result decompress (const void* data, size_t size, juce::MemoryBlock& result);

    /** Returns what in the bytes of XML text the framework's parser cannot take or a panel does
        not need, as the XML reader refuses it ("is nested too deeply", "holds a processing
        instruction inside an element", ...), or the empty text. Other readers of untrusted XML
        (a host's state chunk) check their bytes with it. */
    static juce::String findXmlStructureProblem (const void* data, size_t size);

    /** Reads the tree of the bytes of XML text as the XML forms read it: fails with the problem
        of findXmlStructureProblem where it finds one (and sets `structureFailed`), else as
        ZarvoXmlText::parseTree does. */
    static juce::Result readXmlTree (const void* data, size_t size, juce::ValueTree& tree, juce::String& repairNote, bool& structureFailed);

    /** True when the extension is one of the four panel extensions, whatever its case. */
    static bool isPanelFile (const juce::File& file);

    /** The form an extension names (PanelFileXML .. PanelFileBinaryCompressed), -1 for any other. */
    static int getFileType (const juce::File& file);

private:
    ZarvoPanelFile() = delete;
};

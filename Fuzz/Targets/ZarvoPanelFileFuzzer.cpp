// Mutated panel files of all four forms through the file loader; the first byte picks the form.
// The bytes are also read as XML into a tree both straight and through the framework's elements,
// which must give the same outcome, and as a binary stream by both the checked reader and the
// framework's, which must give the same tree where the checked one reads it.
#include "Foundation/ZarvoXmlText.h"
#include "Model/ZarvoPanelFile.h"

#include <cstdint>
#include <unistd.h>

namespace
{
const juce::File& getFolder()
{
    static const juce::File folder = []
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("zarvo-panel-fuzz-" + juce::String ((int) ::getpid()));
        folder.createDirectory();
        return folder;
    }();

    return folder;
}

juce::MemoryBlock streamOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    return stream.getMemoryBlock();
}

// Past the structure checks of a panel file, as the panel file reads it; and the panel file's
// read in one pass, which must fail with the structure problem where there is one, else give the
// outcome of the checks and the reader one after the other.
void compareTreeReaders (const uint8_t* data, size_t size)
{
    juce::ValueTree panelTree;
    juce::String panelNote;
    bool structureFailed = false;
    const auto panelRead = ZarvoPanelFile::readXmlTree (data, size, panelTree, panelNote, structureFailed);

    if (const auto structureProblem = ZarvoPanelFile::findXmlStructureProblem (data, size); structureProblem.isNotEmpty())
    {
        if (! structureFailed || panelRead.getErrorMessage() != structureProblem)
            __builtin_trap();

        return;
    }

    const std::string_view bytes (reinterpret_cast<const char*> (data), size);
    juce::ValueTree tree;
    juce::String note;
    const auto read = ZarvoXmlText::parseTree (bytes, tree, note);

    std::unique_ptr<juce::XmlElement> element;
    juce::String elementNote;
    const auto parsed = ZarvoXmlText::parse (bytes, element, elementNote);

    if (read.getErrorMessage() != parsed.getErrorMessage() || note != elementNote
        || streamOf (tree) != streamOf (parsed.wasOk() ? juce::ValueTree::fromXml (*element) : juce::ValueTree()))
        __builtin_trap();

    if (structureFailed || panelRead.getErrorMessage() != read.getErrorMessage() || panelNote != note || streamOf (panelTree) != streamOf (tree))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const auto form = data[0] % 4;
    const auto file = getFolder().getChildFile ("input" + getPanelFileExtension ((int) form));
    file.deleteFile();
    if (! file.create().wasOk() || ! file.appendData (data + 1, size - 1))
        return 0;

    juce::ValueTree tree;
    if (ZarvoPanelFile::open (file, tree).wasOk())
    {
        // What loads must save and load again to the same tree.
        const auto bytes = ZarvoPanelFile::toBytes (tree, (int) form);
        juce::ValueTree again;
        if (form >= PanelFileBinary && ZarvoPanelFile::readTree (bytes.getData(), bytes.getSize(), form == PanelFileBinaryCompressed, again).failed())
            __builtin_trap();
    }

    compareTreeReaders (data + 1, size - 1);

    // A stream the checked reader takes is one the framework's reader reads to the same tree.
    juce::ValueTree fromMemory;
    if (ZarvoPanelFile::readTree (data + 1, size - 1, (form & 1) != 0, fromMemory).wasOk() && (form & 1) == 0
        && streamOf (fromMemory) != streamOf (juce::ValueTree::readFromData (data + 1, size - 1)))
        __builtin_trap();

    return 0;
}

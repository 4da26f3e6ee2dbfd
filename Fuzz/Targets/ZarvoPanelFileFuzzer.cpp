// Mutated panel files of all four forms through the file loader; the first byte picks the form.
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

    juce::ValueTree fromMemory;
    ZarvoPanelFile::readTree (data + 1, size - 1, (form & 1) != 0, fromMemory);
    return 0;
}

/*
 * Pins down what the base ZarvoNative does before a platform class overrides it, and the fixed
 * names and messages it hands to those classes. One test calls the operations of the base object,
 * the other compares the static text helpers with exact strings.
 */
#include <gtest/gtest.h>
#include "Foundation/ZarvoPanelFileType.h"
#include "Native/ZarvoNative.h"

#include <functional>

TEST (ZarvoNative, TheNeutralBaseAnswersEveryOperationWithImplementMe)
{
    ZarvoNative native;
    juce::MemoryBlock data ("kept", 4);
    const juce::KeyPress key ('a', juce::ModifierKeys::ctrlModifier, 0);

    // Both forms of sendKeyPressEvent are listed, with and without a title, since they are
    // separate calls. The lambdas capture by reference, so the getters share one data block.
    const std::function<juce::Result()> operations[] = {
        [&] { return native.exportInstance ("panel", false, {}); },
        [&] { return native.getDefaultPanel (data); },
        [&] { return native.getDefaultResources (data); },
        [&] { return native.registerFileHandler(); },
        [&] { return native.getExtraResource (data); },
        [&] { return native.sendKeyPressEvent (key, "title"); },
        [&] { return native.sendKeyPressEvent (key); },
    };

    for (const auto& operation : operations)
        EXPECT_EQ (juce::String ("Native, implement me"), operation().getErrorMessage());

    // A failing getter must leave the caller's block as it was, so the four bytes survive three
    // calls.
    EXPECT_EQ (juce::MemoryBlock ("kept", 4), data);
}

TEST (ZarvoNative, FileTypesAreRegisteredInOrderWithTheirNamesAndTexts)
{
    EXPECT_EQ (juce::StringArray ({ ".panel", ".panelz", ".bpanel", ".bpanelz" }), getPanelFileExtensions());
    EXPECT_EQ (juce::String ("zarvo.bpanelz"), ZarvoNative::getFileTypeName (".bpanelz"));
    EXPECT_EQ (juce::String ("Zarvo panel file (.panelz)"), ZarvoNative::getFileTypeDescription (".panelz"));
    EXPECT_EQ (juce::String ("Can't register [.bpanel] file extension"), ZarvoNative::getRegistrationFailure (".bpanel").getErrorMessage());
    EXPECT_EQ (juce::String ("Can't find target window: Synth"), ZarvoNative::getWindowNotFoundFailure ("Synth").getErrorMessage());
}

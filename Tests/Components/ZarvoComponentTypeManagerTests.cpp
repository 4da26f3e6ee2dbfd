/*
 * Checks how type names, saved trees and menu items are turned into components, and what is said
 * about each kind. The creation tests make a headless manager, add a panel and a modulator, ask
 * for a component on that modulator, then read its kind back with `getTypeName`. A made
 * component's tree is a child of the modulator's tree, so a test takes it out again before it
 * makes the next one. The tests about scripts and static kinds read their names from the menu
 * itself, so a kind added to the menu reaches them too.
 */
#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Components/Base/ZarvoComponentUserInterface.h"
#include "Components/Widgets/ZarvoCustomComponent.h"
#include "Components/Widgets/ZarvoSlider.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Support/HeadlessManager.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

// The expected identifier in a row is the kind read back from the finished component, not the text
// passed in. That is how the last row can show the fallback: "noSuchType" goes in and
// `uiCustomComponent` comes out.
TEST (ZarvoComponentTypeManager, MakesTheWidgetOfATypeAndACustomComponentForAnyOtherName)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder().tree, true);
    auto* modulator = panel->createNewModulator (Ids::uiSlider);

    const std::pair<const char*, juce::Identifier> cases[] = {
        { "uiSlider", Ids::uiSlider }, { "uiLabel", Ids::uiLabel }, { "uiLCDLabel", Ids::uiLCDLabel },
        { "uiCustomComponent", Ids::uiCustomComponent }, { "uiMidiKeyboard", Ids::uiMidiKeyboard },
        { "uiXYSurface", Ids::uiXYSurface }, { "uiWaveform", Ids::uiWaveform },
        { "uiFileListBox", Ids::uiFileListBox },
        { "uiXYSurface", Ids::uiXYSurface }, { "uiImageButton", Ids::uiImageButton }, { "uiHyperlink", Ids::uiHyperlink },
        { "uiImage", Ids::uiImage }, { "uiArrow", Ids::uiArrow }, { "uiProgressBar", Ids::uiProgressBar },
        { "noSuchType", Ids::uiCustomComponent }
    };

    for (const auto& [typeName, expectedType] : cases)
    {
        const auto component = ZarvoComponentTypeManager::createComponentForType (typeName, *modulator);
        EXPECT_EQ (ZarvoComponentTypeManager::getTypeName (component.get()), expectedType) << typeName;
        // The tree is fetched from the component, so this has to happen while the component is
        // still alive. Without it the modulator would gather one component tree per row. The null
        // argument means that no undo step is recorded.
        modulator->getObjectTree().removeChild (component->getObjectTree(), nullptr);
    }

    // A bare JUCE component is none of the kinds, and `getTypeName` has to answer `uiNone` for it
    // instead of failing. `isStatic` then counts `uiNone` as static, together with a label.
    const juce::Component plain;
    EXPECT_EQ (ZarvoComponentTypeManager::getTypeName (&plain), Ids::uiNone);
    EXPECT_TRUE (ZarvoComponentTypeManager::isStatic (Ids::uiNone));
    EXPECT_TRUE (ZarvoComponentTypeManager::isStatic (Ids::uiLabel));
    EXPECT_FALSE (ZarvoComponentTypeManager::isStatic (Ids::uiSlider));
}

// A tree with no type property gives a null result, whereas a tree with a type gives a component
// that has already taken over the saved properties.
TEST (ZarvoComponentTypeManager, MakesComponentsFromSavedTrees)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder().tree, true);
    auto* modulator = panel->createNewModulator (Ids::uiSlider);
    // Counted before the refused call, so that the comparison after it shows that no half-made
    // child was left in the modulator's tree.
    const auto childrenBefore = modulator->getObjectTree().getNumChildren();

    EXPECT_EQ (ZarvoComponentTypeManager::createComponentFromTree (juce::ValueTree (Ids::component), *modulator), nullptr);
    EXPECT_EQ (modulator->getObjectTree().getNumChildren(), childrenBefore);

    juce::ValueTree saved (Ids::component);
    saved.setProperty (Ids::uiType, "uiSlider", nullptr);
    // The text holds x, y, width and height, so "10 20 64 64" has to come back as a 64 by 64
    // rectangle at (10, 20).
    saved.setProperty (Ids::componentRectangle, "10 20 64 64", nullptr);
    const auto slider = ZarvoComponentTypeManager::createComponentFromTree (saved, *modulator);

    // The cast gives null for a missing component as well as for one of another class. It is an
    // ASSERT because the lines below dereference the pointer.
    ASSERT_NE (dynamic_cast<ZarvoSlider*> (slider.get()), nullptr);
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (10, 20, 64, 64));
    // The restoring flag has to be down again by the time the component is handed back.
    EXPECT_FALSE (slider->isRestoringState());
    modulator->getObjectTree().removeChild (slider->getObjectTree(), nullptr);
}

TEST (ZarvoComponentTypeManager, SavedTypeTextMakesItsWidgetAndAnyOtherTextACustomComponent)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder().tree, true);
    auto* modulator = panel->createNewModulator (Ids::uiSlider);

    // Every kind by its saved text, then texts that name none: the match is exact, case included.
    const std::pair<juce::var, juce::Identifier> cases[] = {
        { "uiSlider", Ids::uiSlider }, { "uiFixedSlider", Ids::uiFixedSlider }, { "uiImageSlider", Ids::uiImageSlider },
        { "uiFixedImageSlider", Ids::uiFixedImageSlider }, { "uiCombo", Ids::uiCombo }, { "uiListBox", Ids::uiListBox },
        { "uiButton", Ids::uiButton }, { "uiToggleButton", Ids::uiToggleButton }, { "uiLabel", Ids::uiLabel },
        { "uiLCDLabel", Ids::uiLCDLabel }, { "uiMidiKeyboard", Ids::uiMidiKeyboard }, { "uiXYSurface", Ids::uiXYSurface },
        { "uiWaveform", Ids::uiWaveform }, { "uiFileListBox", Ids::uiFileListBox }, { "uiImageButton", Ids::uiImageButton },
        { "uiHyperlink", Ids::uiHyperlink }, { "uiImage", Ids::uiImage }, { "uiArrow", Ids::uiArrow },
        { "uiProgressBar", Ids::uiProgressBar }, { "uiGroup", Ids::uiGroup }, { "uiTabs", Ids::uiTabs },
        { "uiCustomComponent", Ids::uiCustomComponent }, { "uislider", Ids::uiCustomComponent },
        { "uiSlider ", Ids::uiCustomComponent }, { "uiSliderX", Ids::uiCustomComponent }, { "ui", Ids::uiCustomComponent },
        { "", Ids::uiCustomComponent }, { 12, Ids::uiCustomComponent }
    };

    for (const auto& [typeText, expectedType] : cases)
    {
        // Each row gets a new tree that holds nothing but the type. The value is a `juce::var`, so
        // the table can also hold the number 12, which is a present type that names no kind and so
        // gives a custom component, not null.
        juce::ValueTree saved (Ids::component);
        saved.setProperty (Ids::uiType, typeText, nullptr);
        const auto component = ZarvoComponentTypeManager::createComponentFromTree (saved, *modulator);

        ASSERT_NE (component, nullptr) << typeText.toString();
        EXPECT_EQ (ZarvoComponentTypeManager::getTypeName (component.get()), expectedType) << typeText.toString();
        // The fallback does not rewrite what was saved. For "uislider" the component is a custom
        // component, yet its tree still says "uislider".
        EXPECT_EQ (component->getObjectTree()[Ids::uiType], typeText) << typeText.toString();
        modulator->getObjectTree().removeChild (component->getObjectTree(), nullptr);
    }
}

namespace
{
/** The type names of every kind the editor's "Add component" menu offers. */
juce::StringArray getMenuTypeNames()
{
    juce::StringArray typeNames;
    const auto menu = ZarvoComponentTypeManager::getComponentMenu (true);

    // The iterator does not go into submenus by itself, hence the inner loop. Top-level entries
    // without a submenu, such as the section header, add no name. The menu is kept in a local
    // because the iterators refer to its items.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (const auto* submenu = it.getItem().subMenu.get())
            for (juce::PopupMenu::MenuItemIterator sub (*submenu); sub.next();)
                typeNames.add (sub.getItem().text);

    return typeNames;
}
} // namespace

// The model learns through the user interface which kinds run no script while their component
// is restored, laid out or given a value. Only the kinds registered so say it: every other kind
// the menu offers (one added later too), a name outside the registry and the model's own user
// interface without components answer that a script may run.
TEST (ZarvoComponentTypeManager, OnlyTheKindsRegisteredAsRunningNoScriptSaySoToTheModel)
{
    // Sixteen of the 22 kinds in the menu. The other six, which must answer that a script may run,
    // are the tabs, the custom component, the waveform, the XY surface, the list box and the file
    // list box.
    const juce::StringArray runningNoScript { "uiSlider", "uiFixedSlider", "uiImageSlider", "uiFixedImageSlider", "uiLabel", "uiLCDLabel",
                                              "uiButton", "uiToggleButton", "uiImageButton", "uiCombo", "uiHyperlink", "uiImage",
                                              "uiArrow", "uiGroup", "uiProgressBar", "uiMidiKeyboard" };
    // These names stand outside the registry. Two differ from "uiSlider" by case or by a trailing
    // space, and `contains` compares exactly, so false is expected for them.
    juce::StringArray typeNames { "uislider", "uiSlider ", "noSuchType", "" };
    typeNames.addArray (getMenuTypeNames());

    const ZarvoComponentUserInterface components;
    const ZarvoUserInterface headless;

    for (const auto& typeName : typeNames)
    {
        EXPECT_EQ (components.componentTypeRunsNoScript (typeName), runningNoScript.contains (typeName)) << typeName;
        EXPECT_FALSE (headless.componentTypeRunsNoScript (typeName)) << typeName;
    }

    // Four names from above plus the 22 of the menu. An empty menu would otherwise let the loop
    // pass unnoticed, and a new kind fails here until its place in the list above has been
    // considered.
    EXPECT_EQ (typeNames.size(), 4 + 22);
}

// Whether a kind's modulator is static (no host parameter, no MIDI message) is said by its
// registration too, and the model's user interface without components knows the same kinds by
// name: both answer alike for every kind of the menu, `uiNone` (no component) and other names.
TEST (ZarvoComponentTypeManager, TheStaticKindsAreTheSameThroughEitherUserInterface)
{
    // "uiNone" belongs to this list although the menu does not offer it, so it is added to the
    // tested names by hand below.
    const juce::StringArray staticKinds { "uiLabel", "uiLCDLabel", "uiImage", "uiArrow", "uiGroup", "uiTabs", "uiProgressBar", "uiNone" };
    juce::StringArray typeNames { "uiNone", "uilabel", "noSuchType" };
    typeNames.addArray (getMenuTypeNames());

    const ZarvoComponentUserInterface components;
    const ZarvoUserInterface headless;

    for (const auto& typeName : typeNames)
    {
        const juce::Identifier type (typeName);
        EXPECT_EQ (components.componentTypeIsStatic (type), staticKinds.contains (typeName)) << typeName;
        EXPECT_EQ (headless.componentTypeIsStatic (type), staticKinds.contains (typeName)) << typeName;
    }

    // A new static modulator takes no host parameter; a slider's takes the next one.
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder().tree, true);
    const auto* label = panel->createNewModulator (Ids::uiLabel);
    const auto* slider = panel->createNewModulator (Ids::uiSlider);
    // The loop compares the two lookups by name; these lines check that modulators made by the
    // panel give the same answers.
    EXPECT_TRUE (label->isStatic());
    EXPECT_FALSE (slider->isStatic());
}

TEST (ZarvoComponentTypeManager, TextFormsOfStylesAndOrientations)
{
    // The numbers are the values of the `juce::Slider::SliderStyle` constants with the same names.
    // Text that matches none falls back to 6, `RotaryVerticalDrag`: "rotary" with a small r gives
    // 6, while "Rotary" gives 4.
    const std::pair<const char*, int> styles[] = {
        { "LinearHorizontal", 0 }, { "LinearVertical", 1 }, { "LinearBar", 2 }, { "Rotary", 4 },
        { "RotaryHorizontalDrag", 5 }, { "RotaryVerticalDrag", 6 }, { "IncDecButtons", 8 }, { "rotary", 6 }, { "", 6 }
    };

    for (const auto& [name, style] : styles)
        EXPECT_EQ ((int) ZarvoComponentTypeManager::getSliderStyle (name), style) << name;

    // The numbers follow the order of the constants in `juce::MidiKeyboardComponent::Orientation`.
    const std::pair<const char*, int> orientations[] = {
        { "horizontalKeyboard", 0 }, { "verticalKeyboardFacingLeft", 1 }, { "verticalKeyboardFacingRight", 2 }, { "", 0 }
    };

    for (const auto& [name, orientation] : orientations)
        EXPECT_EQ (ZarvoComponentTypeManager::getKeyboardOrientation (name), orientation) << name;
}

TEST (ZarvoComponentTypeManager, AddComponentMenuNamesEveryKindByItsTypeName)
{
    // The order of the rows matters as much as their contents, because items are compared by
    // position. The ids are neither sorted nor consecutive: 24 follows 13, for instance.
    const std::pair<int, const char*> expected[] = {
        { 11, "uiSlider" }, { 12, "uiImageSlider" }, { 13, "uiFixedSlider" }, { 24, "uiFixedImageSlider" },
        { 15, "uiToggleButton" }, { 16, "uiButton" }, { 17, "uiImageButton" }, { 14, "uiCombo" }, { 31, "uiHyperlink" },
        { 18, "uiLabel" }, { 26, "uiLCDLabel" }, { 20, "uiImage" }, { 28, "uiArrow" }, { 19, "uiGroup" }, { 27, "uiTabs" },
        { 21, "uiMidiKeyboard" }, { 29, "uiCustomComponent" }, { 30, "uiWaveform" }, { 32, "uiXYSurface" },
        { 33, "uiListBox" }, { 34, "uiFileListBox" }, { 35, "uiProgressBar" }
    };

    for (const auto enabled : { true, false })
    {
        const auto menu = ZarvoComponentTypeManager::getComponentMenu (enabled);
        juce::StringArray submenus;
        // Items of all submenus are collected into one flat list, in menu order, to line up with
        // the expected rows.
        std::vector<std::pair<int, juce::String>> items;
        bool header = false;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            header = header || item.isSectionHeader;

            if (item.subMenu != nullptr)
            {
                submenus.add (item.text);

                for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                {
                    items.emplace_back (sub.getItem().itemID, sub.getItem().text);
                    // The flag passed to `getComponentMenu` has to reach the items inside the
                    // submenus, which is why the whole menu is walked once with true and once with
                    // false.
                    EXPECT_EQ (sub.getItem().isEnabled, enabled);
                    EXPECT_FALSE (sub.getItem().isTicked);
                }
            }
        }

        EXPECT_TRUE (header);
        EXPECT_EQ (submenus, juce::StringArray ({ "Sliders", "Buttons", "Statics", "Groups and views", "Misc" }));
        // An ASSERT, because the loop below runs over the items found and would read past the end
        // of `expected` if the menu held more.
        ASSERT_EQ (items.size(), std::size (expected));

        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i].first, expected[i].first);
            EXPECT_EQ (items[i].second, expected[i].second);
        }
    }
}

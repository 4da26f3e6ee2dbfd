/*
 * Turns the type names of panel components into widgets and back, around one static table that
 * pairs a name with a factory function and two flags. Creation and the two questions about kinds
 * search that table; a name it does not hold makes a custom component, or gets the answer false,
 * except uiNone, which counts as static. The way back from widget to name is a separate chain of
 * casts, and the menu has a list of its own, so a new kind has to be entered in all three places.
 * Nothing but constant tables is kept between calls, so the functions need no particular order.
 */
#include "Components/Base/ZarvoComponentTypeManager.h"

#include "Components/Groups/ZarvoGroup.h"
#include "Components/Groups/ZarvoTabsComponent.h"
#include "Components/Widgets/ZarvoArrow.h"
#include "Components/Widgets/ZarvoButton.h"
#include "Components/Widgets/ZarvoCombo.h"
#include "Components/Widgets/ZarvoCustomComponent.h"
#include "Components/Widgets/ZarvoFileListBox.h"
#include "Components/Widgets/ZarvoFixedImageSlider.h"
#include "Components/Widgets/ZarvoFixedSlider.h"
#include "Components/Widgets/ZarvoHyperlink.h"
#include "Components/Widgets/ZarvoImage.h"
#include "Components/Widgets/ZarvoImageButton.h"
#include "Components/Widgets/ZarvoImageSlider.h"
#include "Components/Widgets/ZarvoLCDLabel.h"
#include "Components/Widgets/ZarvoLabel.h"
#include "Components/Widgets/ZarvoListBox.h"
#include "Components/Widgets/ZarvoMidiKeyboard.h"
#include "Components/Widgets/ZarvoProgressBar.h"
#include "Components/Widgets/ZarvoSlider.h"
#include "Components/Widgets/ZarvoToggleButton.h"
#include "Components/Widgets/ZarvoWaveform.h"
#include "Components/Widgets/ZarvoXYSurface.h"
#include "Foundation/ZarvoIDs.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace
{
// Gives the widget classes one common factory signature, so that a plain function pointer in the
// table can make any of the listed ones. The new widget is handed over as a base pointer that owns
// it.
template <typename WidgetType>
std::unique_ptr<ZarvoComponent> makeWidget (ZarvoModulator& owner)
{
    return std::make_unique<WidgetType> (owner);
}

// Rows are filled by position: name, factory, script flag, static flag. A row may stop after the
// factory or the script flag, and what it leaves out is false.
struct Kind
{
    // Refers to the identifier in Ids and makes no copy, so that object must outlive the table.
    const juce::Identifier& typeName;
    std::unique_ptr<ZarvoComponent> (*make) (ZarvoModulator&);

    // True only for a kind whose component runs none of the panel's Lua methods while it is
    // restored, laid out or given a value; an open whose start runs no other script before its
    // first program then lets such components show their saved values from their restore on.
    // A kind that leaves it out is taken to run one.
    bool runsNoScript = false;

    // True for a kind whose component carries no value: its modulator is static, with neither
    // a host parameter nor a MIDI message of its own.
    bool isStatic = false;
};

// Names for the flag columns, so that a row does not read as bare true and false. A static kind
// has to fill the script column as well to reach the last one, which is why the tabs row spells
// out mayRunScript.
constexpr bool runsNoScript = true;
constexpr bool mayRunScript = false;
constexpr bool carriesNoValue = true;

// The kinds a type name makes; any other name makes a custom component, which runs its methods
// when it is laid out.
const std::array<Kind, 21>& getKinds()
{
    // Built on the first call and kept until the program ends, so the pointers that findKind
    // returns into it stay valid. The count 21 stands here and in the return type; a new row needs
    // both raised.
    static const std::array<Kind, 21> kinds { {
        { Ids::uiSlider, makeWidget<ZarvoSlider>, runsNoScript },
        { Ids::uiFixedSlider, makeWidget<ZarvoFixedSlider>, runsNoScript },
        { Ids::uiImageSlider, makeWidget<ZarvoImageSlider>, runsNoScript },
        { Ids::uiFixedImageSlider, makeWidget<ZarvoFixedImageSlider>, runsNoScript },
        { Ids::uiCombo, makeWidget<ZarvoCombo>, runsNoScript },
        { Ids::uiListBox, makeWidget<ZarvoListBox> },
        { Ids::uiButton, makeWidget<ZarvoButton>, runsNoScript },
        { Ids::uiToggleButton, makeWidget<ZarvoToggleButton>, runsNoScript },
        { Ids::uiLabel, makeWidget<ZarvoLabel>, runsNoScript, carriesNoValue },
        { Ids::uiLCDLabel, makeWidget<ZarvoLCDLabel>, runsNoScript, carriesNoValue },
        { Ids::uiMidiKeyboard, makeWidget<ZarvoMidiKeyboard>, runsNoScript },
        { Ids::uiXYSurface, makeWidget<ZarvoXYSurface> },
        { Ids::uiWaveform, makeWidget<ZarvoWaveform> },
        { Ids::uiFileListBox, makeWidget<ZarvoFileListBox> },
        { Ids::uiImageButton, makeWidget<ZarvoImageButton>, runsNoScript },
        { Ids::uiHyperlink, makeWidget<ZarvoHyperlink>, runsNoScript },
        { Ids::uiImage, makeWidget<ZarvoImage>, runsNoScript, carriesNoValue },
        { Ids::uiArrow, makeWidget<ZarvoArrow>, runsNoScript, carriesNoValue },
        { Ids::uiProgressBar, makeWidget<ZarvoProgressBar>, runsNoScript, carriesNoValue },
        { Ids::uiGroup, makeWidget<ZarvoGroup>, runsNoScript, carriesNoValue },
        { Ids::uiTabs, makeWidget<ZarvoTabsComponent>, mayRunScript, carriesNoValue }
    } };

    return kinds;
}

// The saved type's text is compared with the kinds' names: an identifier made of it would
// search the global pool of names for it.
const Kind* findKind (const juce::String& typeText)
{
    const auto& kinds = getKinds();
    // Characters are compared one for one, so a name that differs just in case is not found.
    const auto kind = std::find_if (kinds.begin(), kinds.end(), [&typeText] (const Kind& k) { return typeText == k.typeName.getCharPointer(); });
    return kind != kinds.end() ? &*kind : nullptr;
}
} // namespace

std::unique_ptr<ZarvoComponent> ZarvoComponentTypeManager::createComponentForType (const juce::Identifier& typeName,
                                                                                   ZarvoModulator& owner)
{
    // Both sides are identifiers here, which the framework compares by their pooled pointer, so
    // this search needs no text comparison as findKind does.
    for (const auto& kind : getKinds())
        if (typeName == kind.typeName)
            return kind.make (owner);

    return std::make_unique<ZarvoCustomComponent> (owner);
}

std::unique_ptr<ZarvoComponent> ZarvoComponentTypeManager::createComponentFromTree (const juce::ValueTree& savedTree,
                                                                                    ZarvoModulator& owner)
{
    // Presence is tested, not content: a tree whose type text is not in the table still goes on
    // and makes a custom component.
    if (! savedTree.hasProperty (Ids::uiType))
        return {};

    const auto* kind = findKind (savedTree[Ids::uiType].toString());
    auto component = kind != nullptr ? kind->make (owner) : std::make_unique<ZarvoCustomComponent> (owner);
    // Restoring has to follow construction, so that the saved values replace the defaults a
    // constructor sets, as the group's does.
    component->restoreState (savedTree);
    return component;
}

bool ZarvoComponentTypeManager::runsNoScript (const juce::String& typeName)
{
    const auto* kind = findKind (typeName);
    // A name without a row must answer false, because it would make a custom component, which does
    // run the panel's methods.
    return kind != nullptr && kind->runsNoScript;
}

// Tries the widget classes in turn and stops at the first cast that succeeds. A cast succeeds for
// derived classes too, so a kind derived from another listed one would have to be tested before
// it. A null pointer fails each cast and ends as uiNone.
juce::Identifier ZarvoComponentTypeManager::getTypeName (const juce::Component* component)
{
    if (dynamic_cast<const ZarvoSlider*> (component) != nullptr)
        return Ids::uiSlider;

    if (dynamic_cast<const ZarvoFixedSlider*> (component) != nullptr)
        return Ids::uiFixedSlider;

    if (dynamic_cast<const ZarvoImageSlider*> (component) != nullptr)
        return Ids::uiImageSlider;

    if (dynamic_cast<const ZarvoFixedImageSlider*> (component) != nullptr)
        return Ids::uiFixedImageSlider;

    if (dynamic_cast<const ZarvoCombo*> (component) != nullptr)
        return Ids::uiCombo;

    if (dynamic_cast<const ZarvoListBox*> (component) != nullptr)
        return Ids::uiListBox;

    if (dynamic_cast<const ZarvoButton*> (component) != nullptr)
        return Ids::uiButton;

    if (dynamic_cast<const ZarvoToggleButton*> (component) != nullptr)
        return Ids::uiToggleButton;

    if (dynamic_cast<const ZarvoLabel*> (component) != nullptr)
        return Ids::uiLabel;

    if (dynamic_cast<const ZarvoLCDLabel*> (component) != nullptr)
        return Ids::uiLCDLabel;

    if (dynamic_cast<const ZarvoMidiKeyboard*> (component) != nullptr)
        return Ids::uiMidiKeyboard;

    if (dynamic_cast<const ZarvoXYSurface*> (component) != nullptr)
        return Ids::uiXYSurface;

    if (dynamic_cast<const ZarvoWaveform*> (component) != nullptr)
        return Ids::uiWaveform;

    if (dynamic_cast<const ZarvoFileListBox*> (component) != nullptr)
        return Ids::uiFileListBox;

    if (dynamic_cast<const ZarvoImageButton*> (component) != nullptr)
        return Ids::uiImageButton;

    if (dynamic_cast<const ZarvoHyperlink*> (component) != nullptr)
        return Ids::uiHyperlink;

    if (dynamic_cast<const ZarvoImage*> (component) != nullptr)
        return Ids::uiImage;

    if (dynamic_cast<const ZarvoArrow*> (component) != nullptr)
        return Ids::uiArrow;

    if (dynamic_cast<const ZarvoProgressBar*> (component) != nullptr)
        return Ids::uiProgressBar;

    if (dynamic_cast<const ZarvoGroup*> (component) != nullptr)
        return Ids::uiGroup;

    if (dynamic_cast<const ZarvoTabsComponent*> (component) != nullptr)
        return Ids::uiTabs;

    // The custom component has no row in the table. Its name, given to createComponentForType,
    // reaches the fallback there and makes a custom component again.
    if (dynamic_cast<const ZarvoCustomComponent*> (component) != nullptr)
        return Ids::uiCustomComponent;

    return Ids::uiNone;
}

bool ZarvoComponentTypeManager::isStatic (const juce::Identifier& typeName)
{
    // uiNone has no row either; without this test the search below would answer false for it.
    if (typeName == Ids::uiNone)
        return true;

    const auto& kinds = getKinds();
    const auto kind = std::find_if (kinds.begin(), kinds.end(), [&typeName] (const Kind& k) { return typeName == k.typeName; });
    // A custom component is not found here, so it counts as carrying a value.
    return kind != kinds.end() && kind->isStatic;
}

bool ZarvoComponentTypeManager::isGroupingComponent (const juce::Component* component)
{
    // A null component gives uiNone and therefore false.
    const auto type = getTypeName (component);
    return type == Ids::uiTabs || type == Ids::uiGroup;
}

juce::Slider::SliderStyle ZarvoComponentTypeManager::getSliderStyle (const juce::String& styleName)
{
    static const std::array<std::pair<const char*, juce::Slider::SliderStyle>, 7> styles { {
        { "LinearHorizontal", juce::Slider::LinearHorizontal },
        { "LinearVertical", juce::Slider::LinearVertical },
        { "LinearBar", juce::Slider::LinearBar },
        { "Rotary", juce::Slider::Rotary },
        { "RotaryHorizontalDrag", juce::Slider::RotaryHorizontalDrag },
        { "RotaryVerticalDrag", juce::Slider::RotaryVerticalDrag },
        { "IncDecButtons", juce::Slider::IncDecButtons }
    } };

    // Names match exactly, case included: "Rotary" is found in the fourth row, while "rotary"
    // passes all seven and gets the fallback.
    for (const auto& [name, style] : styles)
        if (styleName == name)
            return style;

    return juce::Slider::RotaryVerticalDrag;
}

// Just the two vertical names are recognised, compared exactly; other text, misspelt names
// included, counts as horizontal.
int ZarvoComponentTypeManager::getKeyboardOrientation (const juce::String& orientationName)
{
    if (orientationName == "verticalKeyboardFacingLeft")
        return 1;

    if (orientationName == "verticalKeyboardFacingRight")
        return 2;

    return 0;
}

juce::PopupMenu ZarvoComponentTypeManager::getComponentMenu (bool enabled)
{
    // The id is what the menu reports for a chosen item, so ids must be unique and not 0, which a
    // popup menu returns when nothing is chosen. They are written out and do not follow the
    // display order, so an item can move to another submenu and keep its id.
    struct Item
    {
        int id;
        const juce::Identifier& type;
    };

    struct Submenu
    {
        const char* name;
        std::vector<Item> items;
    };

    const std::vector<Submenu> submenus {
        { "Sliders", { { 11, Ids::uiSlider }, { 12, Ids::uiImageSlider }, { 13, Ids::uiFixedSlider }, { 24, Ids::uiFixedImageSlider } } },
        { "Buttons", { { 15, Ids::uiToggleButton }, { 16, Ids::uiButton }, { 17, Ids::uiImageButton }, { 14, Ids::uiCombo },
                       { 31, Ids::uiHyperlink } } },
        { "Statics", { { 18, Ids::uiLabel }, { 26, Ids::uiLCDLabel }, { 20, Ids::uiImage }, { 28, Ids::uiArrow } } },
        { "Groups and views", { { 19, Ids::uiGroup }, { 27, Ids::uiTabs } } },
        { "Misc", { { 21, Ids::uiMidiKeyboard }, { 29, Ids::uiCustomComponent }, { 30, Ids::uiWaveform }, { 32, Ids::uiXYSurface },
                    { 33, Ids::uiListBox }, { 34, Ids::uiFileListBox }, { 35, Ids::uiProgressBar } } }
    };

    juce::PopupMenu menu;
    menu.addSectionHeader ("Add component");

    for (const auto& submenu : submenus)
    {
        juce::PopupMenu items;

        // The type name itself is the text shown; the last argument leaves the item unticked.
        for (const auto& item : submenu.items)
            items.addItem (item.id, item.type.toString(), enabled, false);

        // The submenu is enabled even when its items are not, so it can still be opened and read.
        menu.addSubMenu (submenu.name, items, true);
    }

    return menu;
}

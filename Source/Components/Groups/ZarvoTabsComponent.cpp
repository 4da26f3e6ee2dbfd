/*
 * Shows components on pages behind a tab bar and keeps pages, tab records and members in step.
 * Each tab is a uiTabsTab child of the object tree: adding or removing that child makes or deletes
 * the page, so the methods here that want a tab changed edit the tree and leave the page to the
 * listener callbacks. A tab's index is its position, which its members repeat in componentTabId;
 * renumberTabs restores this after a removal. A change of uiTabsCurrentTab switches the page and
 * calls the bound Lua method.
 */
#include "Components/Groups/ZarvoTabsComponent.h"

#include "Components/Base/ZarvoComponentCanvas.h"
#include "Components/Groups/ZarvoGroupMembership.h"
#include "Components/Groups/ZarvoTabsContentComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"

namespace
{
/** The six colour properties and the colour ids of the inner tabs they set. */
const std::array<std::pair<const juce::Identifier*, int>, 6>& colourProperties()
{
    // One table serves both valueTreePropertyChanged, which asks whether a property is a colour,
    // and applyColours, which sets them all. A further colour needs a row here, a larger array
    // size and a default in the constructor.
    static const std::array<std::pair<const juce::Identifier*, int>, 6> properties { {
        { &Ids::uiTabsOutlineGlobalColour, juce::TabbedComponent::backgroundColourId },
        { &Ids::uiTabsOutlineGlobalBackgroundColour, juce::TabbedComponent::outlineColourId },
        { &Ids::uiTabsOutlineTabColour, juce::TabbedButtonBar::tabOutlineColourId },
        { &Ids::uiTabsTextTabColour, juce::TabbedButtonBar::tabTextColourId },
        { &Ids::uiTabsFrontTabOutlineColour, juce::TabbedButtonBar::frontOutlineColourId },
        { &Ids::uiTabsFrontTabTextColour, juce::TabbedButtonBar::frontTextColourId }
    } };
    return properties;
}

/** The caption of a tab: its name, or the default name of its index when the name is empty (the
    framework's tab bar leaves a tab without a name out, and its page would lose its button). */
juce::String captionOf (const juce::ValueTree& tabTree)
{
    const auto name = tabTree[Ids::uiTabsTabName].toString();
    return name.isNotEmpty() ? name : "Tab " + juce::String ((int) tabTree[Ids::uiTabsTabIndex]);
}
} // namespace

// Starts without a tab: pages come later, when uiTabsTab children reach valueTreeChildAdded. The
// add and remove flags start at 0, so neither asks for anything yet.
ZarvoTabsComponent::ZarvoTabsComponent (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    tabs.setName ("zarvoTabs");
    tabs.setLookAndFeel (&lookAndFeel);
    addAndMakeVisibleWithListeners (tabs);
    getOwner().setProperty (Ids::modulatorVstExported, false, false);

    const auto tabFont = getFontManager().getStringFromFont (juce::Font (16.0f));
    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiTabsCurrentTabChanged, "" },
        { Ids::uiTabsDepth, 24 },
        { Ids::uiTabsOutlineThickness, 2 },
        { Ids::uiTabsFrontTabOutline, 1.0 },
        { Ids::uiTabsTabOutline, 0.5 },
        { Ids::uiTabsIndentThickness, 0 },
        { Ids::uiTabsOrientation, 0 },
        { Ids::uiTabsFrontTabFont, tabFont },
        { Ids::uiTabsTabFont, tabFont },
        { Ids::uiTabsOutlineGlobalColour, "0x00000000" },
        { Ids::uiTabsOutlineGlobalBackgroundColour, "0x67000000" },
        { Ids::uiTabsOutlineTabColour, "0xff303030" },
        { Ids::uiTabsTextTabColour, "0xff909090" },
        { Ids::uiTabsFrontTabOutlineColour, "0xff000000" },
        { Ids::uiTabsFrontTabTextColour, "0xff000000" },
        { Ids::uiTabsAddTab, 0 },
        { Ids::uiTabsRemoveTab, 0 }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (256, 256);
}

ZarvoTabsComponent::~ZarvoTabsComponent()
{
    // Stops listening first, so that no tree change made during the teardown reaches a
    // half-destroyed object.
    getObjectTree().removeListener (this);

    // The members are not the tabs' to delete (their modulators own them): they go back to the
    // canvas before the pages go.
    ZarvoGroupMembership::putBack (*this, getOwnedChildren());
    tabs.clearTabs();
    // JUCE requires that no component still uses a look-and-feel when it is destroyed.
    tabs.setLookAndFeel (nullptr);
}

void ZarvoTabsComponent::setComponentValue (double newValue, bool sendChangeMessage)
{
    // A value at or past the number of tabs selects the first tab, and a fraction is cut off: with
    // 4 tabs, 3.9 gives tab 3 and 4 gives tab 0.
    const auto index = newValue >= (double) getNumTabs() ? 0 : (int) newValue;
    tabs.setCurrentTabIndex (index, true);

    if (sendChangeMessage)
        getOwner().getProcessor().setValue ({ (int) newValue, ZarvoModulatorValue::changedByGUI }, false, false);
}

double ZarvoTabsComponent::getComponentValue() const
{
    return (double) tabs.getCurrentTabIndex();
}

double ZarvoTabsComponent::getComponentMaxValue() const
{
    // The last valid index: 3 with 4 tabs, and -1 while there are none.
    return (double) (getNumTabs() - 1);
}

int ZarvoTabsComponent::getComponentMidiValue() const
{
    return tabs.getCurrentTabIndex();
}

// Members find their holder by name, so after a rename the members on all pages need the new one;
// with the old name findRecordedMembers would pass them over.
void ZarvoTabsComponent::updateChildrenGroupName (const juce::String& newName)
{
    for (auto* child : getOwnedChildren())
        static_cast<ZarvoComponent*> (child)->setProperty (Ids::componentTabName, newName, false);
}

// Collects tab by tab, and back to front within a page, into a new array, so callers may reparent
// the members while they walk it. getMembersOf lets through ZarvoComponents only, which the static
// casts in the callers rely on.
juce::Array<juce::Component*> ZarvoTabsComponent::getOwnedChildren()
{
    juce::Array<juce::Component*> members;

    for (int i = 0; i < getNumTabs(); ++i)
        for (auto* member : getMembersOf (i))
            members.add (member);

    return members;
}

// Goes to the members only; the inner tabs keep the look-and-feel set in the constructor.
void ZarvoTabsComponent::customLookAndFeelChanged (juce::LookAndFeel* newLookAndFeel)
{
    for (auto* child : getOwnedChildren())
        static_cast<ZarvoComponent*> (child)->customLookAndFeelChanged (newLookAndFeel);
}

void ZarvoTabsComponent::setOwned (ZarvoComponent& component, int tabIndex, bool add)
{
    if (! add)
    {
        ZarvoGroupMembership::release (*this, component, Ids::componentTabName);
        return;
    }

    // The index is recorded even when no such page exists; the component then keeps its present
    // parent, and a later reparentChildren can place it once the tab is there.
    component.setProperty (Ids::componentTabId, tabIndex, true);
    ZarvoGroupMembership::recordAdoption (component, Ids::componentTabName, getOwner().getName());

    if (auto* page = getPage (tabIndex))
        page->addAndMakeVisible (component);
}

void ZarvoTabsComponent::reparentChildren()
{
    for (auto* member : ZarvoGroupMembership::findRecordedMembers (*this, Ids::componentTabName))
        if (! member->isParentOf (this))
            setOwned (*member, (int) member->getProperty (Ids::componentTabId), true);
}

int ZarvoTabsComponent::getNumTabs() const
{
    return tabs.getNumTabs();
}

ZarvoTabsContentComponent* ZarvoTabsComponent::getPage (int tabIndex) const
{
    return dynamic_cast<ZarvoTabsContentComponent*> (tabs.getTabContentComponent (tabIndex));
}

void ZarvoTabsComponent::resized()
{
    ZarvoComponent::resized();
    tabs.setBounds (getUsableRect());
}

void ZarvoTabsComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    const auto& componentTree = getObjectTree();

    // Changes to a tab's own record arrive here too, because a ValueTree reports changes in its
    // subtrees to its listeners.
    if (tree.hasType (Ids::uiTabsTab) && tree.getParent() == componentTree)
    {
        // The position is -1 while addTab fills in defaults, as the page does not exist yet;
        // addTab then passes the finished name and colour itself.
        if (const auto position = getTabPosition (tree); position >= 0)
        {
            if (property == Ids::uiTabsTabName)
                tabs.setTabName (position, captionOf (tree));
            else if (property == Ids::uiTabsTabBackgroundColour)
                tabs.setTabBackgroundColour (position, juce::Colour::fromString (tree[property].toString()));
        }

        return;
    }

    if (tree != componentTree)
        return;

    if (property == Ids::uiTabsOutlineThickness || property == Ids::uiTabsIndentThickness)
    {
        tabs.setOutline ((int) tree[Ids::uiTabsOutlineThickness]);
        tabs.setIndent ((int) tree[Ids::uiTabsIndentThickness]);
        repaint();
    }
    else if (property == Ids::uiTabsCurrentTabChanged)
    {
        bindLuaMethod (tabChangedMethod, tree[property].toString());
    }
    else if (property == Ids::uiTabsCurrentTab)
    {
        currentTabPropertyChanged();
    }
    else if (std::any_of (colourProperties().begin(), colourProperties().end(),
                          [&property] (const auto& entry) { return *entry.first == property; }))
    {
        applyColours();
    }
    else if (property == Ids::uiTabsFrontTabFont || property == Ids::uiTabsTabFont || property == Ids::uiTabsFrontTabOutline
             || property == Ids::uiTabsTabOutline)
    {
        applyLookAndFeel();
    }
    else if (property == Ids::uiTabsDepth)
    {
        tabs.setTabBarDepth ((int) tree[property]);
    }
    else if (property == Ids::uiTabsOrientation)
    {
        // Limits the number to the four orientations of JUCE before the cast: 7 becomes 3 and -2
        // becomes 0.
        tabs.setOrientation ((juce::TabbedButtonBar::Orientation) juce::jlimit (0, 3, (int) tree[property]));
    }
    else if (property == Ids::uiTabsAddTab)
    {
        // A stored flag must not add a tab while state is being restored.
        if (isRestoringState())
            return;

        // The flag works like a push button: true appends an empty tab record, which
        // valueTreeChildAdded turns into a page, and then the flag goes back to false. That reset
        // enters this handler again and finds nothing to add.
        if ((bool) tree[property])
        {
            getObjectTree().appendChild (juce::ValueTree (Ids::uiTabsTab), nullptr);
            setProperty (Ids::uiTabsAddTab, false, false);
        }
    }
    else if (property == Ids::uiTabsRemoveTab)
    {
        if (isRestoringState())
            return;

        if ((bool) tree[property])
        {
            // Waits for the user's answers before the flag is reset, so the tab, if confirmed, is
            // already gone by then.
            askToRemoveTab();
            setProperty (Ids::uiTabsRemoveTab, false, false);
        }
    }
    else
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}

// The parent is checked because additions deeper in the tree are reported here as well.
void ZarvoTabsComponent::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (parent == getObjectTree() && child.hasType (Ids::uiTabsTab))
        addTab (child);
}

void ZarvoTabsComponent::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (parent == getObjectTree() && child.hasType (Ids::uiTabsTab))
        removeTab (child);
}

bool ZarvoTabsComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return ZarvoGroupMembership::isSelectionDrag (details);
}

void ZarvoTabsComponent::itemDropped (const SourceDetails& details)
{
    // Read once, so that the whole selection lands on the tab that was in front at the drop. With
    // no tab the index is -1, getPage returns null and the drop is ignored.
    const auto currentTab = tabs.getCurrentTabIndex();

    if (getPage (currentTab) == nullptr)
        return;

    // Takes the depth of the tab bar off the height: with a depth of 24, a drop at (40, 60)
    // becomes (40, 36).
    ZarvoGroupMembership::adoptDroppedSelection (
        details, *this, details.localPosition - juce::Point<int> (0, (int) getProperty (Ids::uiTabsDepth)),
        [this] (ZarvoComponent& component) { return holds (component); },
        [this, currentTab] (ZarvoComponent& component) { setOwned (component, currentTab, true); });
}

void ZarvoTabsComponent::addTab (juce::ValueTree& tabTree)
{
    // A new tab goes last: with two tabs present, an empty record gets index 2 and the name "Tab
    // 2".
    const auto index = getNumTabs();
    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiTabsTabIndex, index },
        { Ids::uiTabsTabName, "Tab " + juce::String (index) },
        { Ids::uiTabsTabContentBackgroundColour, "ffffff00" },
        { Ids::uiTabsTabBackgroundColour, "ffd3d3d3" },
        { Ids::uiTabsTabBackgroundImage, "-- None" },
        { Ids::uiTabsTabBackgroundImageLayout, 36 },
        { Ids::uiTabsTabBackgroundImageAlpha, 255 }
    };

    // Fills gaps only, so a tab record that comes with its own values, such as a loaded one, keeps
    // them.
    for (const auto& [property, value] : defaults)
        if (! tabTree.hasProperty (property))
            tabTree.setProperty (property, value, nullptr);

    // The true hands the page over to the inner tabs, which delete it when the tab is removed or
    // cleared. The page is inserted at the recorded index, not simply at the end.
    tabs.addTab (captionOf (tabTree), juce::Colour::fromString (tabTree[Ids::uiTabsTabBackgroundColour].toString()),
                 new ZarvoTabsContentComponent (tabTree, *this), true, (int) tabTree[Ids::uiTabsTabIndex]);
}

// Runs after the record has left the tree, so the position is looked up through the page, which
// still refers to that record. The members go with their modulators before the page is deleted,
// and the remaining tabs are renumbered last.
void ZarvoTabsComponent::removeTab (const juce::ValueTree& tabTree)
{
    const auto position = getTabPosition (tabTree);

    if (position < 0)
        return;

    auto* canvas = ZarvoGroupMembership::findCanvas (*this);

    // getMembersOf returns a separate array, so removing a member does not disturb the loop.
    for (auto* member : getMembersOf (position))
    {
        if (canvas != nullptr)
            canvas->removeComponentAndModulator (*member);
        else
            getOwnerPanel().removeModulator (&member->getOwner());
    }

    tabs.removeTab (position);
    renumberTabs();
}

void ZarvoTabsComponent::renumberTabs()
{
    // Indexes name places: after a removal every later tab, and each of its members, moves down
    // one, so that the index of a tab is always the tab shown there.
    for (int position = 0; position < getNumTabs(); ++position)
    {
        // Relies on each page being a ZarvoTabsContentComponent, as addTab makes them. With tabs
        // 0, 1 and 2, removing tab 1 gives the last one index 1; a stored name "Tab 2" stays,
        // while an unnamed tab is captioned "Tab 1" from now on.
        auto tabTree = getPage (position)->getTabTree();
        tabTree.setProperty (Ids::uiTabsTabIndex, position, nullptr);
        tabs.setTabName (position, captionOf (tabTree));

        for (auto* member : getMembersOf (position))
            member->setProperty (Ids::componentTabId, position, false);
    }
}

// Compares ValueTrees, which are equal when they refer to the same node, so two tabs with the same
// contents are still told apart.
int ZarvoTabsComponent::getTabPosition (const juce::ValueTree& tabTree) const
{
    for (int position = 0; position < getNumTabs(); ++position)
        if (getPage (position)->getTabTree() == tabTree)
            return position;

    return -1;
}

void ZarvoTabsComponent::askToRemoveTab()
{
    const auto& dialogs = getOwnerPanel().getOwner().getUserInterface().getDialogs();
    juce::PopupMenu menu;

    // Item ids start at 1 because JUCE returns 0 for a menu closed without a choice; choosing the
    // second tab gives 2, hence page 1 below.
    for (int i = 0; i < getNumTabs(); ++i)
        menu.addItem (i + 1, tabs.getTabNames()[i]);

    const auto chosen = dialogs.showPopupMenu (menu);

    if (chosen < 1 || chosen > getNumTabs())
        return;

    if (! dialogs.askOkCancel ("Removing tab", "Are you sure you want to remove this tab? All child components in it will also be removed",
                               "OK", "Cancel"))
        return;

    // Only the record is removed here; valueTreeChildRemoved then calls removeTab for the members
    // and the page.
    getObjectTree().removeChild (getPage (chosen - 1)->getTabTree(), nullptr);
}

void ZarvoTabsComponent::applyColours()
{
    const auto& tree = getObjectTree();

    for (const auto& [property, colourId] : colourProperties())
        tabs.setColour (colourId, juce::Colour::fromString (tree[*property].toString()));

    repaint();
}

void ZarvoTabsComponent::applyLookAndFeel()
{
    // Given again, the look makes the tab bar lay out and draw its buttons anew.
    tabs.setLookAndFeel (nullptr);
    // JUCE ignores a look-and-feel that is already set, so it has to be cleared first for this
    // call to count as a change.
    tabs.setLookAndFeel (&lookAndFeel);
}

void ZarvoTabsComponent::currentTabPropertyChanged()
{
    const auto index = (int) getProperty (Ids::uiTabsCurrentTab);

    // Skips the switch when the tab is already in front, and otherwise switches without a change
    // message, since the property already holds the new index.
    if (tabs.getCurrentTabIndex() != index)
        tabs.setCurrentTabIndex (index, false);

    // The script is called even when no switch was needed, so it also hears of a tab that was in
    // front before the property changed.
    if (auto* method = tabChangedMethod.get(); method != nullptr && method->isValid())
        if (auto* methodManager = getOwnerPanel().getMethodManager())
            methodManager->call (*method, &getOwner(), index);
}

juce::Array<ZarvoComponent*> ZarvoTabsComponent::getMembersOf (int tabIndex) const
{
    juce::Array<ZarvoComponent*> members;

    if (auto* page = getPage (tabIndex))
        for (auto* child : page->getChildren())
            if (auto* member = dynamic_cast<ZarvoComponent*> (child))
                members.add (member);

    return members;
}

// Looks at the direct parent only: a component in a group on a page is not held by the tabs, so
// dropping it here takes it out of that group.
bool ZarvoTabsComponent::holds (const ZarvoComponent& component) const
{
    for (int i = 0; i < getNumTabs(); ++i)
        if (component.getParentComponent() == getPage (i))
            return true;

    return false;
}

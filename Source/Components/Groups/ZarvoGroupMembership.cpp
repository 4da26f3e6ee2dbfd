/*
 * Moves components between a holder (a group or a set of tabs) and the canvas, and records where
 * they sit. A drop runs through adoptDroppedSelection, which filters the selection, lets the
 * holder's callback adopt each component and then places it. findRecordedMembers reads the same
 * properties back, so that a holder can take its members in again. release reverses an adoption,
 * while putBack moves components without touching what they record.
 */
#include "Components/Groups/ZarvoGroupMembership.h"

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoComponentCanvas.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"

ZarvoComponentCanvas* ZarvoGroupMembership::findCanvas (juce::Component& component)
{
    return component.findParentComponentOfClass<ZarvoComponentCanvas>();
}

void ZarvoGroupMembership::recordAdoption (ZarvoComponent& member, const juce::Identifier& nameProperty, const juce::String& holderName)
{
    // A member names one holder: the name of one it left for the other kind would claim it back.
    const auto& otherNameProperty = nameProperty == Ids::componentGroupName ? Ids::componentTabName : Ids::componentGroupName;

    if (member.getProperty (otherNameProperty).toString().isNotEmpty())
        member.setProperty (otherNameProperty, juce::String(), true);

    member.setProperty (nameProperty, holderName, true);
    member.setProperty (Ids::componentGroupped, true, true);
}

void ZarvoGroupMembership::release (ZarvoComponent& holder, ZarvoComponent& member, const juce::Identifier& nameProperty)
{
    // The canvas is sought from the holder, not the member: a JUCE tabbed component detaches the
    // pages that are not in front, so a member on such a page has no path up to the canvas.
    if (auto* canvas = findCanvas (holder))
        canvas->putIntoLayer (member);
    else if (auto* parent = member.getParentComponent())
        parent->removeChildComponent (&member);

    member.setProperty (Ids::componentGroupped, false, true);

    // From scheme 1 on the name stays and componentGroupped alone marks the member as outside.
    // Before that, findRecordedMembers goes by the name only, so a name kept here would bring the
    // member back.
    if (! holder.getOwnerPanel().isSchemeAtLeast (1))
        member.setProperty (nameProperty, juce::String(), false);
}

// The array must be separate from the parent's child list, which shrinks as members leave, and
// hold only ZarvoComponents, because the cast is unchecked.
void ZarvoGroupMembership::putBack (juce::Component& holder, const juce::Array<juce::Component*>& members)
{
    auto* canvas = findCanvas (holder);

    for (auto* member : members)
    {
        if (canvas != nullptr)
            canvas->putIntoLayer (*static_cast<ZarvoComponent*> (member));
        else if (auto* parent = member->getParentComponent())
            parent->removeChildComponent (member);
    }
}

juce::Array<ZarvoComponent*> ZarvoGroupMembership::findRecordedMembers (ZarvoComponent& holder, const juce::Identifier& nameProperty)
{
    auto& panel = holder.getOwnerPanel();
    const auto holderName = holder.getOwner().getName();
    const auto needsInside = panel.isSchemeAtLeast (1);
    juce::Array<ZarvoComponent*> members;

    for (int i = 0; i < panel.getNumModulators(); ++i)
    {
        auto* modulator = panel.getModulatorByIndex (i);
        auto* member = modulator != nullptr ? dynamic_cast<ZarvoComponent*> (modulator->getComponent()) : nullptr;

        if (member == nullptr || member == &holder)
            continue;

        // The name counts whether the component's properties or its modulator's tree holds it.
        const auto named = member->getProperty (nameProperty).toString() == holderName
                           || modulator->getObjectTree()[nameProperty].toString() == holderName;

        if (named && (! needsInside || (bool) member->getProperty (Ids::componentGroupped)))
            members.add (member);
    }

    return members;
}

void ZarvoGroupMembership::adoptDroppedSelection (const juce::DragAndDropTarget::SourceDetails& details, ZarvoComponent& holder,
                                                  juce::Point<int> position, const std::function<bool (ZarvoComponent&)>& isHeld,
                                                  const std::function<void (ZarvoComponent&)>& adopt)
{
    if (! isSelectionDrag (details))
        return;

    auto* canvas = dynamic_cast<ZarvoComponentCanvas*> (details.sourceComponent.get());

    if (canvas == nullptr)
        canvas = findCanvas (holder);

    if (canvas == nullptr)
        return;

    // Taken once, before any adoption, so that all components shift alike and keep their
    // arrangement. With the selection's corner at (100, 100) and a drop position of (10, 20), a
    // component at (130, 110) lands at (40, 30).
    const auto move = canvas->getSelectionMove (position);

    for (auto* component : canvas->getSelectedComponents())
    {
        // A component that holds the holder (directly or further out) cannot go inside it.
        if (component == nullptr || component == &holder || component->isParentOf (&holder) || isHeld (*component)
            || (bool) component->getProperty (Ids::componentIsLocked))
            continue;

        // Read before adopt, which may change the component's parent; the move applies to where it
        // stood at the drop.
        const auto bounds = component->getBounds();
        adopt (*component);
        component->setBounds (bounds.transformedBy (move));
    }
}

bool ZarvoGroupMembership::isSelectionDrag (const juce::DragAndDropTarget::SourceDetails& details)
{
    return details.description.toString() == ZarvoComponentCanvas::selectionDragDescription;
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class ZarvoComponent;
class ZarvoComponentCanvas;

/** The membership rules that groups and tabs share. A member's own properties record its
    membership (the holder's modulator name in `componentGroupName` or `componentTabName`, and
    `componentGroupped` while it is inside), so the panel's tree stays the one record of it.
*/
struct ZarvoGroupMembership
{
    /** Returns the canvas that shows the component, found among its parents; null when none does. */
    static ZarvoComponentCanvas* findCanvas (juce::Component& component);

    /** Writes the adoption into the member's properties, undoably: the holder's name (the name
        of a holder of the other kind is cleared) and `componentGroupped` true. */
    static void recordAdoption (ZarvoComponent& member, const juce::Identifier& nameProperty, const juce::String& holderName);

    /** Hands a member back to the canvas layer it belongs to (out of every holder when no canvas
        shows it) and records that it is outside, undoably; before panel scheme 1 the member also
        forgets the holder's name. */
    static void release (ZarvoComponent& holder, ZarvoComponent& member, const juce::Identifier& nameProperty);

    /** Hands the members of a holder that goes back to the canvas layers they belong to (out of
        the holder when no canvas shows it), leaving their properties as they are. */
    static void putBack (juce::Component& holder, const juce::Array<juce::Component*>& members);

    /** Returns the components of the holder's panel that name it in the property and, from panel
        scheme 1 on, say they are inside it; in panel order. */
    static juce::Array<ZarvoComponent*> findRecordedMembers (ZarvoComponent& holder, const juce::Identifier& nameProperty);

    /** Adopts what a drop of the canvas selection brings onto the holder: each selected component
        (in selection order) moved as the whole selection is moved to put its top-left corner at
        the position, except the holder itself, locked components, those the holder already holds
        (isHeld) and those that hold the holder, which would become their own ancestors. */
    static void adoptDroppedSelection (const juce::DragAndDropTarget::SourceDetails& details, ZarvoComponent& holder,
                                       juce::Point<int> position, const std::function<bool (ZarvoComponent&)>& isHeld,
                                       const std::function<void (ZarvoComponent&)>& adopt);

    /** True for a drag of the canvas selection. */
    static bool isSelectionDrag (const juce::DragAndDropTarget::SourceDetails& details);
};

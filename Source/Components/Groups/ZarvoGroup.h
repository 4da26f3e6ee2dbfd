#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoGrouppingComponent.h"
#include "Components/Groups/ZarvoGroupContentComponent.h"

/** A group on a panel (`uiGroup`): a rounded rectangle with an outline, a background (graded or
    solid, with an optional image) and a title, that holds other components so that they move,
    show and hide with it. A selection dropped on it from the canvas joins it, keeping its
    arrangement; membership lives in the members' properties, so it is saved with the panel and
    rebuilt after a load. It carries no value, so its modulator is static. Message thread only.
*/
class ZarvoGroup final : public ZarvoComponent,
                         public juce::DragAndDropTarget,
                         public ZarvoGrouppingComponent
{
public:
    /** Makes the group of a modulator with its defaults, 128 by 128, holding nothing. */
    explicit ZarvoGroup (ZarvoModulator& owner);

    /** Hands the members back to the canvas (they belong to their own modulators) and stops listening. */
    ~ZarvoGroup() override;

    /** Does nothing: a group has no value. */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns 1. */
    double getComponentValue() const override;

    /** Returns 1. */
    double getComponentMaxValue() const override;

    /** Returns 1. */
    int getComponentMidiValue() const override;

    /** Returns the title. */
    juce::String getComponentText() const override;

    /** Sets the title, undoably. */
    void setComponentText (const juce::String& newText) override;

    /** Writes the group's new name into its members, undoably. */
    void updateChildrenGroupName (const juce::String& newName) override;

    /** Returns the members, back to front. */
    juce::Array<juce::Component*> getOwnedChildren() override;

    /** Loads the background image again when one of the resources is the one it shows. */
    void reloadResources (juce::Array<ZarvoPanelResource*> changedResources) override;

    /** Hands the look-and-feel on to the members. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Adopts the component in front of the other members (add), or releases it to the canvas. */
    void setOwned (ZarvoComponent& component, int tabIndex, bool add) override;

    /** Adopts the components that record this group as theirs; those sent back go behind. */
    void reparentChildren() override;

    /** Returns the parent of the members. */
    ZarvoGroupContentComponent& getContent() noexcept               { return content; }

    /** Returns the title label. */
    juce::Label& getTitleLabel() noexcept                           { return titleLabel; }

    void paint (juce::Graphics& g) override;

    /** Lays out the title (inset by the margin) and the content (the usable area). */
    void resized() override;

    /** Handles the group's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override  { return false; }

private:
    void loadBackgroundImage();

    ZarvoGroupContentComponent content { *this };
    juce::Label titleLabel { "new label", "Group Text" };
    juce::Image backgroundImage;
    int textMargin = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoGroup)
};

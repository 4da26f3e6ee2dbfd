/*
 * Draws a titled, outlined box and holds other panel components inside an inner content component.
 * Its look lives in the object tree: setters write properties, and valueTreePropertyChanged
 * carries them to the label, the image or a repaint. Membership is recorded twice, as the child
 * relation under the content and as the group's name in the member's own properties, so that
 * reparentChildren can rebuild the first from the second after a load. The group does not own its
 * members and hands them back when it is destroyed.
 */
#include "Components/Groups/ZarvoGroup.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Components/Groups/ZarvoGroupMembership.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelResource.h"

ZarvoGroup::ZarvoGroup (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    addAndMakeVisibleWithListeners (titleLabel);
    titleLabel.setFont (juce::Font (14.0f, juce::Font::bold));
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setEditable (false, false, false);
    titleLabel.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    titleLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisibleWithListeners (content);

    // Matches the registry, which lists the group as carrying no value.
    getOwner().setProperty (Ids::modulatorIsStatic, true, false);
    getOwner().setProperty (Ids::modulatorVstExported, false, false);

    // Starting values, which a restore can then replace. Background type 1 is a vertical gradient
    // between the two background colours, and an image alpha of 255 draws the image at full
    // opacity.
    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiGroupText, "Group Text" },
        { Ids::uiGroupTextColour, "0xff000000" },
        { Ids::uiGroupOutlineColour1, "0xffa3a3a3" },
        { Ids::uiGroupOutlineColour2, "0xffffffff" },
        { Ids::uiGroupBackgroundColour1, "0xffa3a3a3" },
        { Ids::uiGroupBackgroundColour2, "0xffffffff" },
        { Ids::uiGroupOutlineGradientType, "Vertical" },
        { Ids::uiGroupBackgroundGradientType, 1 },
        { Ids::uiGroupBackgroundImage, "" },
        { Ids::uiGroupBackgroundImageLayout, 36 },
        { Ids::uiGroupBackgroundImageAlpha, 255 },
        { Ids::uiGroupTextPlacement, "top" },
        { Ids::uiGroupTextFont, getFontManager().getStringFromFont (juce::Font (14.0f)) },
        { Ids::uiGroupOutlineThickness, 2.0 },
        { Ids::uiGroupOutlineRoundAngle, 8.0 },
        { Ids::uiGroupTextMargin, 0 },
        { Ids::componentLabelVisible, false }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (128, 128);
}

ZarvoGroup::~ZarvoGroup()
{
    // Listening stops first, so that property changes made while the members are put back do not
    // reach a group that is being destroyed.
    getObjectTree().removeListener (this);

    // The members are not the group's to delete: they go back to the canvas, so that none is left
    // inside a component that no longer exists.
    ZarvoGroupMembership::putBack (*this, getOwnedChildren());
}

// A group has no value, so a set one is dropped and the getters below answer with the constant 1.
void ZarvoGroup::setComponentValue (double, bool)
{
}

double ZarvoGroup::getComponentValue() const
{
    return 1.0;
}

double ZarvoGroup::getComponentMaxValue() const
{
    return 1.0;
}

int ZarvoGroup::getComponentMidiValue() const
{
    return 1;
}

juce::String ZarvoGroup::getComponentText() const
{
    return titleLabel.getText();
}

void ZarvoGroup::setComponentText (const juce::String& newText)
{
    // Written as a property, so the tree holds the text and the label gets it through
    // valueTreePropertyChanged.
    setProperty (Ids::uiGroupText, newText, true);
}

// The members find their group by name, so after a rename the new name must be written to each
// one; otherwise reparentChildren would look for them under a name they do not carry.
void ZarvoGroup::updateChildrenGroupName (const juce::String& newName)
{
    for (auto* child : getOwnedChildren())
        static_cast<ZarvoComponent*> (child)->setProperty (Ids::componentGroupName, newName, true);
}

// Returns a separate list, so a caller can move members out of the content while going through it.
// Children that are not panel components are left out, which is what makes the static casts of the
// callers valid.
juce::Array<juce::Component*> ZarvoGroup::getOwnedChildren()
{
    juce::Array<juce::Component*> members;

    for (auto* child : content.getChildren())
        if (dynamic_cast<ZarvoComponent*> (child) != nullptr)
            members.add (child);

    return members;
}

void ZarvoGroup::reloadResources (juce::Array<ZarvoPanelResource*> changedResources)
{
    const auto name = getProperty (Ids::uiGroupBackgroundImage).toString();

    for (auto* resource : changedResources)
    {
        if (resource != nullptr && resource->getName() == name)
        {
            loadBackgroundImage();
            // One match is enough, since the image is loaded by name and a second load would
            // repeat the first.
            return;
        }
    }
}

void ZarvoGroup::customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel)
{
    for (auto* child : getOwnedChildren())
        static_cast<ZarvoComponent*> (child)->customLookAndFeelChanged (lookAndFeel);
}

void ZarvoGroup::setOwned (ZarvoComponent& component, int, bool add)
{
    if (! add)
    {
        ZarvoGroupMembership::release (*this, component, Ids::componentGroupName);
        return;
    }

    // Adding a component to a new parent takes it out of the old one, so no release is needed
    // before. The tab index has no meaning here and is ignored.
    content.addAndMakeVisible (component);
    ZarvoGroupMembership::recordAdoption (component, Ids::componentGroupName, getOwner().getName());
}

void ZarvoGroup::reparentChildren()
{
    for (auto* member : ZarvoGroupMembership::findRecordedMembers (*this, Ids::componentGroupName))
    {
        // A group saved inside its own member cannot be rebuilt that way round.
        if (member->isParentOf (this))
            continue;

        setOwned (*member, 0, true);

        // Adoption puts the member in front of those already there, so one that was sent to the
        // back has to be sent there again.
        if ((bool) member->getProperty (Ids::componentSentBack))
            member->toBack();
    }
}

void ZarvoGroup::paint (juce::Graphics& g)
{
    const auto& tree = getObjectTree();
    const auto area = getUsableRect();
    const auto thickness = (float) tree[Ids::uiGroupOutlineThickness];
    const auto corner = (float) tree[Ids::uiGroupOutlineRoundAngle];
    // A stroke is centred on its path, so the path is moved in by half the thickness: with 2.0 it
    // lies 1 pixel inside and the stroke ends at the area's edge.
    const auto outline = area.toFloat().reduced (thickness / 2.0f);

    fillGradientFromProperties (g, getLocalBounds(), tree, Ids::uiGroupOutlineGradientType, Ids::uiGroupOutlineColour1,
                                Ids::uiGroupOutlineColour2);
    g.drawRoundedRectangle (outline, corner, thickness);

    fillGradientFromProperties (g, getLocalBounds(), tree, Ids::uiGroupBackgroundGradientType, Ids::uiGroupBackgroundColour1,
                                Ids::uiGroupBackgroundColour2);
    // Filled after the outline and along the same path, so the background covers the inner half of
    // the stroke; with a thickness of 2.0, 1 pixel stays uncovered.
    g.fillRoundedRectangle (outline, corner);

    drawBackgroundImage (g, backgroundImage, area, (int) tree[Ids::uiGroupBackgroundImageLayout], (int) tree[Ids::uiGroupBackgroundImageAlpha]);
}

void ZarvoGroup::resized()
{
    ZarvoComponent::resized();
    // The margin is taken from both sides: a margin of 10 in a width of 128 leaves 108 for the
    // title.
    titleLabel.setBounds (textMargin, textMargin, getWidth() - 2 * textMargin, getHeight() - 2 * textMargin);
    content.setBounds (getUsableRect());
}

void ZarvoGroup::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree listener also hears changes in subtrees, which are not the group's own properties.
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiGroupOutlineColour1 || property == Ids::uiGroupOutlineColour2 || property == Ids::uiGroupBackgroundColour1
        || property == Ids::uiGroupBackgroundColour2 || property == Ids::uiGroupBackgroundGradientType
        || property == Ids::uiGroupOutlineGradientType || property == Ids::uiGroupOutlineRoundAngle
        || property == Ids::uiGroupOutlineThickness)
    {
        repaint();
    }
    else if (property == Ids::uiGroupTextColour)
    {
        titleLabel.setColour (juce::Label::textColourId, juce::Colour::fromString (tree[property].toString()));
    }
    else if (property == Ids::uiGroupText)
    {
        titleLabel.setText (tree[property].toString(), juce::dontSendNotification);
    }
    else if (property == Ids::uiGroupTextFont)
    {
        titleLabel.setFont (getFontManager().getFontFromString (tree[property].toString()));
    }
    else if (property == Ids::uiGroupTextPlacement)
    {
        titleLabel.setJustificationType (justificationFromProperty (tree[property]));
    }
    else if (property == Ids::uiGroupTextMargin)
    {
        // Stored here and put to use by resized, which places the title with it.
        textMargin = (int) tree[property];
    }
    else if (property == Ids::uiGroupBackgroundImage || property == Ids::uiGroupBackgroundImageAlpha
             || property == Ids::uiGroupBackgroundImageLayout)
    {
        loadBackgroundImage();
    }
    else
    {
        // Properties that are not the group's go to the base class, and the return skips the
        // group's own layout step.
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}

bool ZarvoGroup::isInterestedInDragSource (const SourceDetails& details)
{
    return ZarvoGroupMembership::isSelectionDrag (details);
}

void ZarvoGroup::itemDropped (const SourceDetails& details)
{
    // The first callback tells whether a component already sits directly in this group's content;
    // the second adopts one, with a tab index that setOwned ignores.
    ZarvoGroupMembership::adoptDroppedSelection (
        details, *this, details.localPosition,
        [this] (ZarvoComponent& component) { return component.getParentComponent() == &content; },
        [this] (ZarvoComponent& component) { setOwned (component, 0, true); });
}

void ZarvoGroup::loadBackgroundImage()
{
    // When this yields an invalid image, paint draws no image over the background.
    backgroundImage = getOwnerPanel().getResourceManager().getResourceAsImage (getProperty (Ids::uiGroupBackgroundImage).toString());
    repaint();
    relayoutUnlessRestoring();
}

#pragma once

#include "Editor/Properties/ZarvoIDManager.h"
#include "Model/ZarvoManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;
class ZarvoModulator;
class ZarvoPanelEditor;

/** The "General" page of a panel editor's property pane: the rows of the panel's properties in the
    sections "Panel", "MIDI", "OSC" and "Editor", or those of one modulator in "Modulator", "MIDI",
    "Component generic" and "Component". A filter narrows the rows to those whose identifier or
    label matches it as a wildcard pattern, ignoring case. Rows that choose a device, a resource or
    a modulator offer the panel's current names. Several selected components share one merged
    modulator tree, whose edits go to every one of them. Message thread only.
*/
class ZarvoPanelComponentProperties final : public juce::Component,
                                            private ZarvoManager::Listener,
                                            private juce::ValueTree::Listener
{
public:
    /** Shows nothing until a tree is given; follows the manager's notification that the
        modulators were set up. */
    explicit ZarvoPanelComponentProperties (ZarvoPanelEditor& owner);
    ~ZarvoPanelComponentProperties() override;

    /** Shows the rows of the modulator, or of the panel when it is null, with the sections opened
        and closed as they last were for that kind of tree. */
    void showPropertiesOf (ZarvoModulator* modulator);

    /** Shows the rows of a tree merged from the selected components' modulators (values from the
        first that has each property; the component's `uiType` reads "uiMultipleSelection"), made
        again whenever the selection differs from the last one shown. An edit of a row is written
        into every selected component's modulator, component or MIDI message, without undo. */
    void showMultipleSelection (const juce::Array<ZarvoComponent*>& selected);

    /** Shows the rows of a panel or modulator tree; the same tree again only when forced. */
    void setTree (const juce::ValueTree& tree, bool force);

    /** Reads the device, resource and modulator names again and rebuilds the rows. */
    void refreshAll();

    /** Filters the rows by the text, made a pattern with "*" at each end, and returns the pattern
        (empty text: no filter, empty result). */
    juce::String setFilter (const juce::String& text);

    void resized() override;
    void visibilityChanged() override;

private:
    using Rows = juce::Array<juce::PropertyComponent*>;

    void managerNotification (int code) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void refreshChoiceLists();
    void refreshLinkedPropertyNames (const juce::ValueTree& modulatorTree);
    void addRow (Rows& rows, const juce::Identifier& property, const juce::ValueTree& tree,
                 const juce::StringArray* choices = nullptr, const juce::StringArray* values = nullptr);
    void addSection (const juce::String& name, Rows& rows);
    void buildPanelRows();
    void buildModulatorRows();

    ZarvoPanelEditor& owner;
    juce::SharedResourcePointer<ZarvoIDManager> idManager;
    juce::ValueTree shownTree, multipleSelectionTree;
    juce::Array<juce::WeakReference<ZarvoModulator>> multipleSelection;
    juce::StringArray outputDeviceNames, inputDeviceNames, messageTypeNames, resourceNames, modulatorNames,
        linkedPropertyNames, panelPropertyNames;
    std::unique_ptr<juce::XmlElement> panelOpenness, modulatorOpenness;
    juce::String filter;
    juce::PropertyPanel propertyPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelComponentProperties)
};

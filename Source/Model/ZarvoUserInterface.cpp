#include "Model/ZarvoUserInterface.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"

namespace
{
/** A component without an on-screen control: it keeps its saved tree under the modulator's tree,
    so that a panel restores, runs and saves again without a user interface. */
class HeadlessComponent final : public ZarvoModulatorComponent
{
public:
    HeadlessComponent (const juce::ValueTree& savedTree, ZarvoModulator& owner)
        : tree (savedTree.createCopy())
    {
        owner.getObjectTree().appendChild (tree, nullptr);
    }

    void setProperty (const juce::Identifier& name, const juce::var& value, bool) override  { tree.setProperty (name, value, nullptr); }
    const juce::var& getProperty (const juce::Identifier& name) const override             { return tree[name]; }
    juce::ValueTree& getObjectTree() override                                             { return tree; }
    juce::String getComponentText() const override                                        { return {}; }
    void updateChildrenGroupName (const juce::String&) override                           {}
    void initialisationComplete() override                                                {}
    juce::Rectangle<int> getComponentBounds() const override                              { return {}; }
    void setComponentTopLeftPosition (juce::Point<int>) override                          {}

private:
    juce::ValueTree tree;
};
} // namespace

std::unique_ptr<ZarvoModulatorComponent> ZarvoUserInterface::createComponent (const juce::ValueTree& componentTree,
                                                                              ZarvoModulator& modulator)
{
    if (componentTree[Ids::uiType].toString().isEmpty())
        return {};

    return std::make_unique<HeadlessComponent> (componentTree, modulator);
}

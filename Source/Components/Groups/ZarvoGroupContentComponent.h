#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoGroup;

/** The parent of the components a `ZarvoGroup` holds, laid over the group's usable area; the
    last child is the front-most. Its own outline is transparent, so only the group draws. */
class ZarvoGroupContentComponent final : public juce::GroupComponent
{
public:
    /** Makes the content of a group, which outlives it. */
    explicit ZarvoGroupContentComponent (ZarvoGroup& owner);

    /** Returns the group that owns the content. */
    ZarvoGroup& getOwner() const noexcept                           { return owner; }

private:
    ZarvoGroup& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoGroupContentComponent)
};

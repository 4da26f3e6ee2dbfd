#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gathers the repaints that a component and everything inside it ask for while a gathering is
    open into one repaint of their bounding box when it closes. Moving many children otherwise
    hands the window two areas per child, which it merges one by one into its list of areas to
    paint. Installed as the component's cached image (the component owns it from then on), it
    paints the component exactly as the component paints itself; outside a gathering every
    repaint passes through at once. Message thread only.
*/
class ZarvoRepaintGatherer final : public juce::CachedComponentImage
{
public:
    /** Installs a gatherer on the component, which owns and deletes it. */
    static ZarvoRepaintGatherer& installOn (juce::Component& component);

    /** Gathers the component's repaints for its own life, then asks for their bounding box. */
    class Scope final
    {
    public:
        explicit Scope (ZarvoRepaintGatherer& gatherer);
        ~Scope();

    private:
        ZarvoRepaintGatherer& gatherer;

        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

private:
    explicit ZarvoRepaintGatherer (juce::Component& owner);
    bool gather (juce::Rectangle<int> area);

    juce::Component& owner;
    int openGatherings = 0;
    juce::Rectangle<int> gathered;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoRepaintGatherer)
};

#pragma once

#include <juce_events/juce_events.h>

/** The side every property editor shares: the row that owns an editor finds it by this base and
    asks it to show its property again. Editors that report a user's choice do so as a change
    message. Message thread only.
*/
class ZarvoPropertyChild : public juce::ChangeBroadcaster
{
public:
    ~ZarvoPropertyChild() override = default;

    /** Reads the property again and updates what the editor shows, writing nothing. */
    virtual void refresh() = 0;
};

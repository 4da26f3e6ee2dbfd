#pragma once

class ZarvoComponent;

/** The components that hold other components (groups and tabs). */
class ZarvoGrouppingComponent
{
public:
    virtual ~ZarvoGrouppingComponent() = default;

    /** Adopts the component as a child (add true, on the given tab page where there are pages) or
        releases it back to the panel canvas (add false). */
    virtual void setOwned (ZarvoComponent& component, int tabIndex, bool add) = 0;

    /** Adopts again, after a panel has been loaded, the components whose own properties name this
        one as their group (or tabs) and say they are inside it. */
    virtual void reparentChildren() = 0;
};

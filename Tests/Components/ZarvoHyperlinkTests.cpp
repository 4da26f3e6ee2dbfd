/*
 * Builds a panel with one hyperlink, clicks its inner button with synthetic mouse input and checks
 * what follows: the addresses handed to the desktop, the stepped value and the bytes sent. The
 * fixture swaps the user interface's openUrl callback for a recorder, so a click starts no
 * browser. Each test places the link in a DesktopWindow before clicking it. Opening an address and
 * stepping the value are checked separately, because a click steps the value even when nothing is
 * opened.
 */
#include "Components/Widgets/ZarvoHyperlink.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"
#include "Support/ComponentTestPanel.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A panel with the CC 50 hyperlink "Site" at (0, 0, 128, 48) whose desktop only records the links
    it is asked to open. */
struct HyperlinkTest
{
    // The panel is built before the reference to its link is taken, so test must stay declared
    // above link.
    explicit HyperlinkTest (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties = {})
        : test (makePanel (properties)), link (test.component<ZarvoHyperlink> ("Site"))
    {
        ZarvoUserInterface::Dialogs dialogs;
        // The callback holds this fixture's address and writes to its list, so the fixture must
        // not be copied or moved after construction.
        dialogs.openUrl = [this] (const juce::URL& url)
        {
            // Passing true keeps the query part, so a recorded address can be compared with the
            // full one.
            opened.add (url.toString (true));
            return true;
        };
        test.manager->getUserInterface().setDialogs (dialogs);
    }

    static PanelTreeBuilder makePanel (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties)
    {
        PanelTreeBuilder builder;
        builder.ccModulator ("Site", 50, 0);
        auto component = builder.tree.getChildWithProperty (Ids::name, "Site").getChildWithName (Ids::component);
        component.setProperty (Ids::uiType, Ids::uiHyperlink.toString(), nullptr);
        component.setProperty (Ids::componentRectangle, "0 0 128 48", nullptr);

        // Applied last, so a test can override the type and rectangle set above.
        for (const auto& [property, value] : properties)
            component.setProperty (property, value, nullptr);

        return builder;
    }

    void click()
    {
        PeerInput::click (link, link.getOwnedButton().getBounds().getCentre());
        // Lets the messages posted by the click be handled before the caller looks at the results.
        runMessageLoopFor (20);
    }

    ComponentTestPanel test;
    ZarvoHyperlink& link;
    juce::StringArray opened;
};
} // namespace

TEST (ZarvoHyperlink, AClickOpensItsLinkThroughTheDesktopAndStepsTheValue)
{
    HyperlinkTest t;
    DesktopWindow window (t.link);

    // A new link shows the first entry and opens nothing.
    EXPECT_EQ (t.link.getComponentText(), "False");
    EXPECT_EQ (t.link.getComponentValue(), 0.0);
    t.click();
    ASSERT_TRUE (t.test.waitForValue ("Site", 1));
    // The first click steps the value from 0 to 1 and sends 1, yet records no address because none
    // is set.
    EXPECT_TRUE (t.opened.isEmpty());
    EXPECT_EQ (t.link.getComponentText(), "True");
    EXPECT_EQ (t.test.getSent().back(), ccBytes (1, 50, 1));

    t.link.setProperty (Ids::uiHyperlinkUrl, "https://example.org/manual", true);
    EXPECT_EQ (t.link.getOwnedButton().getTooltip(), "https://example.org/manual");
    t.click();
    // The map has two entries, so the second click wraps from 1 back to 0.
    ASSERT_TRUE (t.test.waitForValue ("Site", 0));
    EXPECT_EQ (t.opened, juce::StringArray ("https://example.org/manual"));
    EXPECT_EQ (t.link.getComponentText(), "False");
    EXPECT_EQ (t.test.getSent().back(), ccBytes (1, 50, 0));
}

TEST (ZarvoHyperlink, OpensOnlyWebAndMailLinksAndLogsTheRefusedOnes)
{
    struct Case
    {
        const char* link;
        bool opens;
    };

    // Accepted are http, https in either case and mailto. Refused are local paths, other schemes,
    // an address without a scheme, a scheme without a host, and web addresses holding a
    // substitution, backticks, quotes or a space.
    const Case cases[] = {
        { "http://example.org", true },
        { "HTTPS://EXAMPLE.ORG/a?b=c#d", true },
        { "mailto:someone@example.org", true },
        { "/usr/bin/xterm", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "someone@example.org", false },
        { "ftp://example.org", false },
        { "https://", false },
        { "http://example.org/$(touch x)", false },
        { "http://example.org/`id`", false },
        { "http://example.org/\"; xterm \"", false },
        { "http://example.org/a b", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        HyperlinkTest t ({ { Ids::uiHyperlinkUrl, c.link } });
        DesktopWindow window (t.link);
        t.test.manager.capture.getRecords();
        // Counted before the click, so warnings logged while the panel was being built do not
        // disturb the comparison.
        const auto warningsBefore = t.test.manager.capture.getTexts (LogWarn).size();

        t.click();
        ASSERT_TRUE (t.test.waitForValue ("Site", 1)) << "the click steps the value either way";
        EXPECT_EQ (t.opened.size(), c.opens ? 1 : 0);
        const auto warnings = t.test.manager.capture.getTexts (LogWarn);

        if (c.opens)
        {
            EXPECT_EQ (warnings.size(), warningsBefore);
        }
        else
        {
            // Must stop here on failure: the next line reads the last warning and would otherwise
            // index an empty or unrelated list.
            ASSERT_EQ (warnings.size(), warningsBefore + 1);
            EXPECT_TRUE (warnings[warnings.size() - 1].contains ("refused to open \"" + juce::String::fromUTF8 (c.link) + "\""));
        }
    }
}

TEST (ZarvoHyperlink, TheOpensSwitchDecidesWhetherTheAddressIsTaken)
{
    HyperlinkTest t ({ { Ids::uiHyperlinkOpensUrl, false } });
    DesktopWindow window (t.link);

    t.link.setProperty (Ids::uiHyperlinkUrl, "https://example.org", true);
    EXPECT_EQ (t.link.getLinkTarget(), "");
    EXPECT_EQ (t.link.getOwnedButton().getTooltip(), "");
    t.click();
    EXPECT_TRUE (t.opened.isEmpty());

    // The address was stored while the switch was off, so turning it on makes that address the
    // target without setting it again.
    t.link.setProperty (Ids::uiHyperlinkOpensUrl, true, true);
    EXPECT_EQ (t.link.getLinkTarget(), "https://example.org");
    t.click();
    EXPECT_EQ (t.opened, juce::StringArray ("https://example.org"));
}

TEST (ZarvoHyperlink, ClicksStepThroughShortAndEmptyMaps)
{
    struct Case
    {
        const char* content;
        std::vector<int> values;
    };

    // One entry wraps onto itself and stays at 0, three entries run 1, 2 and back to 0, and an
    // empty map has no end to wrap at, so it counts on.
    const Case cases[] = { { "Only", { 0, 0, 0 } }, { "", { 1, 2, 3 } }, { "A\nB\nC", { 1, 2, 0 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        HyperlinkTest t ({ { Ids::uiButtonContent, c.content } });
        DesktopWindow window (t.link);

        for (const auto expected : c.values)
        {
            t.click();
            EXPECT_EQ (t.link.getComponentValue(), (double) expected);
        }

        t.link.setComponentText ("C");
        // "C" is the third entry of the last map, hence index 2; a text that no entry has gives
        // -1. The substring test is enough because no other content holds a capital C.
        EXPECT_EQ (t.link.getComponentValue(), juce::String (c.content).contains ("C") ? 2.0 : -1.0);
    }
}

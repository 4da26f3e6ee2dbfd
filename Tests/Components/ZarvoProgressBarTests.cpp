#include "Components/Widgets/ZarvoProgressBar.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
const juce::Colour background (0xffffffff), foreground (0xff2040c0);

/** A panel with the bar "Load" of 200 by 32 without a label, blue on white, no percentage. */
PanelTreeBuilder progressPanel()
{
    PanelTreeBuilder builder;
    auto component = builder.addModulator ("Load", Ids::uiProgressBar).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 200 32", nullptr);
    component.setProperty (Ids::componentLabelVisible, false, nullptr);
    component.setProperty (Ids::uiProgressBarForegroundColour, "0xff2040c0", nullptr);
    component.setProperty (Ids::uiProgressBarDisplayPercent, false, nullptr);
    return builder;
}

/** Waits until the bar's pixels at a quarter and at three quarters of its width show the colours. */
bool showsAtQuarters (ZarvoProgressBar& bar, juce::Colour left, juce::Colour right)
{
    return runMessageLoopUntil ([&]
                                {
                                    const auto snapshot = bar.createComponentSnapshot (bar.getLocalBounds());
                                    return isNear (snapshot.getPixelAt (50, 16), left, 40) && isNear (snapshot.getPixelAt (150, 16), right, 40);
                                }, 3000);
}
} // namespace

TEST (ZarvoProgressBar, FollowsItsModulatorAndScripts)
{
    ComponentTestPanel test (progressPanel());
    auto& bar = test.component<ZarvoProgressBar> ("Load");
    DesktopWindow window (bar);

    // A script sets half: the bar fills its left half.
    ASSERT_TRUE (test.panel->getLuaManager()->runCode ("panel:getComponent('Load'):setValue(0.5, true)"));
    EXPECT_TRUE (showsAtQuarters (bar, foreground, background));
    EXPECT_EQ (bar.getComponentValue(), 0.5);
    EXPECT_EQ (bar.getComponentMidiValue(), 50);
    EXPECT_TRUE (test.getSent().empty()) << "a progress bar sends nothing";

    // The modulator's value reaches the bar: 0 empties it.
    ASSERT_TRUE (test.panel->getLuaManager()->runCode ("panel:getModulatorByName('Load'):setValue(0, true)"));
    EXPECT_TRUE (showsAtQuarters (bar, background, background));
    EXPECT_EQ (bar.getComponentValue(), 0.0);
}

TEST (ZarvoProgressBar, StartsBusyAndShowsASetTextInPlaceOfThePercentage)
{
    ComponentTestPanel test (progressPanel());

    // A bar just made has had no value yet.
    auto* added = test.panel->createNewModulator (Ids::uiProgressBar);
    ASSERT_NE (added, nullptr);
    added->setComponentType (Ids::uiProgressBar, false);
    ASSERT_NE (dynamic_cast<ZarvoProgressBar*> (added->getComponent()), nullptr);
    auto& fresh = *dynamic_cast<ZarvoProgressBar*> (added->getComponent());
    EXPECT_EQ (fresh.getComponentValue(), -1.0);
    EXPECT_EQ (fresh.getComponentMidiValue(), -100);
    EXPECT_EQ (fresh.getComponentMaxValue(), 1.0);
    EXPECT_TRUE ((bool) added->getObjectTree()[Ids::modulatorIsStatic]);

    auto& bar = test.component<ZarvoProgressBar> ("Load");

    ASSERT_TRUE (test.panel->getLuaManager()->runCode ("panel:getComponent('Load'):setComponentText('Loading')"));
    EXPECT_EQ (bar.getComponentText(), "Loading");
}

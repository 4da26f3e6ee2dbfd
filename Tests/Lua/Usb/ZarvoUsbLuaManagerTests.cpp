#include "Support/ZarvoLuaTestDoubles.h"

#include <gtest/gtest.h>

TEST (ZarvoUsbLuaManager, EveryPanelStateOpensTheModuleAfterTheStandardLibrariesAndBit)
{
    ZarvoTest::FakeLuaPanel first;
    ZarvoTest::FakeLuaPanel second;

    for (auto* panel : { &first, &second })
    {
        EXPECT_EQ (juce::String ("true"), panel->evaluate ("type (usb) == 'table' and package.loaded.usb == usb and type (bit) == 'table'"));
        EXPECT_EQ (juce::String ("true"), panel->evaluate ("usb.init ()"));
        EXPECT_EQ (juce::String ("0"), panel->evaluate ("#usb.get_device_list ()"));
    }
}

TEST (ZarvoUsbLuaManager, ScriptErrorsOfTheModuleReachTheLastError)
{
    ZarvoTest::FakeLuaPanel panel;
    auto& manager = panel.getLuaManager();

    EXPECT_TRUE (manager.runCode ("ctx = usb.init (true) ctx:exit ()"));
    EXPECT_FALSE (manager.runCode ("ctx:exit ()"));
    EXPECT_TRUE (manager.getLastError().endsWith ("(context has already been deinitialized)")) << manager.getLastError();
}

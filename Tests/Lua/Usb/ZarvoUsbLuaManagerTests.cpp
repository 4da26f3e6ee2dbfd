/*
 * Checks the module inside panels' own Lua states: two panels alive at once each initialise it,
 * and its errors surface through the manager's last error.
 */
#include "Lua/ZarvoLuaManager.h"
#include "Model/ZarvoPanel.h"
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

TEST (ZarvoUsbLuaManager, EveryPanelStateOpensTheModuleAfterTheStandardLibrariesAndBit)
{
    ZarvoTest::LuaSnippetPanel first;
    ZarvoTest::LuaSnippetPanel second;

    for (auto* panel : { &first, &second })
        panel->expectAll ({
            { "type (usb) == 'table' and package.loaded.usb == usb and type (bit) == 'table'", "true" },
            { "usb.init ()", "true" },
            { "#usb.get_device_list ()", "0" },
        });
}

TEST (ZarvoUsbLuaManager, ScriptErrorsOfTheModuleReachTheLastError)
{
    ZarvoTest::LuaSnippetPanel snippets;
    auto& manager = *snippets.panel.getLuaManager();

    EXPECT_TRUE (manager.runCode ("ctx = usb.init (true) ctx:exit ()"));
    // ctx is a global left by the first chunk. Only the message's end is compared, so its leading
    // position text may vary.
    EXPECT_FALSE (manager.runCode ("ctx:exit ()"));
    EXPECT_TRUE (manager.getLastError().endsWith ("(context has already been deinitialized)")) << manager.getLastError();
}

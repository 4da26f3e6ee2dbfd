/*
 * Stands in for a panel so that a real Lua manager can run in a test. The constructor fills a
 * property tree, makes the manager with this object as its owner and joins the manager's tree to
 * its own. The manager asks for settings and folders through the overridden methods, while tests
 * reach it through the getters and evaluate.
 */
#pragma once

#include "Foundation/ZarvoIDs.h"
#include "Hosting/ZarvoProgramLuaRegistrars.h"
#include "Lua/ZarvoLuaManager.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/ZarvoModelLuaRegistrar.h"
#include "ResourcePanel.h"

extern "C"
{
#include <lua.h>
}

#include <atomic>
#include <memory>

namespace ZarvoTest
{
/** Test double of a panel and its manager, as far as the Lua runtime uses them: the setting
    zarvoLuaDisabled, the panel file's Lua folder, the count of luaManagerChanged calls, and
    resources without a folder. */
class FakeLuaPanel final : public ZarvoLuaManager::Owner
{
public:
    explicit FakeLuaPanel (bool startWithLuaDisabled = false, const juce::File& panelFile = {})
        : luaDisabled (startWithLuaDisabled)
    {
        panelTree.setProperty (Ids::panelFilePath, panelFile.getFullPathName(), nullptr);
        // The manager receives this object while it is still being built, so the file path is set
        // first and the other members are already initialised.
        luaManager = std::make_unique<ZarvoLuaManager> (*this);

        // Without a Lua state there is nowhere to put the panel's globals, so they are skipped.
        if (auto* state = luaManager->getLuaState())
            ZarvoModelLuaRegistrar::setPanelGlobals (state, resourcePanel.resources);

        panelTree.addChild (luaManager->getLuaManagerTree(), -1, nullptr);
    }

    bool isLuaDisabled() const override  { return luaDisabled.load(); }
    void luaManagerChanged() override    { ++numChanges; }

    juce::File getLuaDirectory() const override
    {
        // The folder is named after the panel file without its extension: /tmp/My.panel gives
        // /tmp/My/lua.
        const auto path = panelTree[Ids::panelFilePath].toString();
        return juce::File (path.upToLastOccurrenceOf (".", false, false)).getChildFile ("lua");
    }

    juce::File getLuaMethodSourceFile (const juce::ValueTree& methodTree) const override
    {
        const auto path = methodTree[Ids::luaMethodSourcePath].toString();
        return juce::File::isAbsolutePath (path) ? juce::File (path) : getLuaDirectory().getChildFile (path);
    }

    bool canUseMethodFiles() const override                         { return true; }
    const ZarvoLuaRegistrarList& getLuaRegistrars() const override  { return registrars; }
    void showLuaMethodEditor() override                             {}

    ZarvoLuaManager& getLuaManager()              { return *luaManager; }
    ZarvoLuaMethodManager& getMethodManager()     { return luaManager->getMethodManager(); }
    lua_State* getLuaState()                      { return luaManager->getLuaState(); }

    /** Gives a Lua expression's value as text (or the error text). */
    juce::String evaluate (const juce::String& expression)
    {
        // tostring turns nil, numbers and booleans into text too: "1 + 1" gives "2". The value
        // passes through the Lua global result, which each call overwrites.
        if (! luaManager->runCode ("result = tostring (" + expression + ")"))
            return luaManager->getLastError();

        auto* state = getLuaState();
        lua_getglobal (state, "result");
        // Copied before the pop, since Lua may free the string once it is off the stack.
        const auto text = juce::String::fromUTF8 (lua_tostring (state, -1));
        lua_pop (state, 1);
        return text;
    }

    std::atomic<bool> luaDisabled;
    juce::ValueTree panelTree { Ids::panel };
    int numChanges = 0;
    ResourcePanel resourcePanel { juce::File() };
    ZarvoLuaRegistrarList registrars = ZarvoProgramLuaRegistrars::make();

private:
    // Declared last so that it is destroyed first, while the members its owner callbacks read
    // still exist.
    std::unique_ptr<ZarvoLuaManager> luaManager;
};
} // namespace ZarvoTest

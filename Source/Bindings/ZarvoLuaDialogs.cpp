#include "Bindings/ZarvoLuaDialogs.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Lua/ZarvoLuaManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"

const ZarvoUserInterface::Dialogs& ZarvoLuaDialogs::onMessageThread (lua_State* state, const char* caller)
{
    // A window blocks its caller in a modal loop, which only the message thread may run.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        ZarvoBindingLimits::refuse (std::string (caller) + ": windows open on the message thread only");

    auto* manager = ZarvoLuaManager::fromState (state);
    auto* panel = manager != nullptr ? dynamic_cast<ZarvoPanel*> (&manager->getOwner()) : nullptr;

    if (panel == nullptr)
        ZarvoBindingLimits::refuse (std::string (caller) + ": this Lua state belongs to no panel");

    return panel->getOwner().getUserInterface().getDialogs();
}

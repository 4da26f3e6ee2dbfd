#include "Hosting/ZarvoProgramLuaRegistrars.h"
#include "Lua/ZarvoLuaManager.h"
#include "Model/ZarvoModelLuaRegistrar.h"

ZarvoLuaRegistrarList ZarvoProgramLuaRegistrars::make()
{
    return { ZarvoLuaManager::registerRuntimeClasses, ZarvoModelLuaRegistrar::registerClasses };
}

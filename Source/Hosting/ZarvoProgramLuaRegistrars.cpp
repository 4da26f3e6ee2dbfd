/*
 * Gathers registration functions into one list. Nothing is registered here: the functions are
 * passed uncalled, for the list's user to run.
 */
#include "Hosting/ZarvoProgramLuaRegistrars.h"
#include "Bindings/LAudioFormatManager.h"
#include "Bindings/LGlobalFunctions.h"
#include "Bindings/ZarvoComponentBindings.h"
#include "Bindings/ZarvoLuaBindings.h"
#include "Bindings/ZarvoMidiMessageDataBindings.h"
#include "Bindings/ZarvoLuaUtils.h"
#include "Editor/ZarvoPanelEditorBindings.h"
#include "Lua/ZarvoLuaManager.h"
#include "Model/ZarvoModelLuaRegistrar.h"

ZarvoLuaRegistrarList ZarvoProgramLuaRegistrars::make()
{
    // luabind needs a base class registered before a class that names it as its base, so a
    // registrar belongs after those it builds on.
    return { LGlobalFunctions::wrapForLua, ZarvoLuaManager::registerRuntimeClasses,
             ZarvoLuaBindings::wrapJuceClasses, LAudioFormatManager::publishGlobals, ZarvoModelLuaRegistrar::registerClasses,
             ZarvoMidiMessageDataBindings::wrapForLua,
             ZarvoLuaUtils::wrapForLua, ZarvoComponentBindings::wrapForLua, ZarvoPanelEditorBindings::wrapForLua };
}

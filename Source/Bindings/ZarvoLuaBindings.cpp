#include "Bindings/ZarvoLuaBindings.h"
#include "Bindings/LBigInteger.h"
#include "Bindings/LFile.h"
#include "Bindings/LMemoryBlock.h"
#include "Bindings/LStringArray.h"
#include "Bindings/ZarvoResultBindings.h"

void ZarvoLuaBindings::wrapJuceCoreClasses (lua_State* state)
{
    LBigInteger::wrapForLua (state);
    LFile::wrapForLua (state);
    LMemoryBlock::wrapForLua (state);
    LStringArray::wrapForLua (state);
    ZarvoResultBindings::wrapForLua (state);
}

void ZarvoLuaBindings::wrapJuceClasses (lua_State* state)
{
    wrapJuceCoreClasses (state);
}

#include "Bindings/ZarvoLuaBindings.h"
#include "Bindings/LBigInteger.h"
#include "Bindings/LFile.h"
#include "Bindings/LMemoryBlock.h"
#include "Bindings/LSparseSet.h"
#include "Bindings/LStringArray.h"
#include "Bindings/ZarvoMidiBufferBindings.h"
#include "Bindings/ZarvoMidiMessageBindings.h"
#include "Bindings/ZarvoRandomBindings.h"
#include "Bindings/ZarvoRangeBindings.h"
#include "Bindings/ZarvoResultBindings.h"
#include "Bindings/ZarvoStreamBindings.h"
#include "Bindings/ZarvoUrlBindings.h"
#include "Bindings/ZarvoValueBindings.h"
#include "Bindings/ZarvoValueTreeBindings.h"
#include "Bindings/ZarvoXmlBindings.h"
#include "Bindings/ZarvoZipBindings.h"

void ZarvoLuaBindings::wrapJuceCoreClasses (lua_State* state)
{
    LBigInteger::wrapForLua (state);
    ZarvoXmlBindings::wrapForLua (state);
    LFile::wrapForLua (state);
    LMemoryBlock::wrapForLua (state);
    ZarvoMidiMessageBindings::wrapForLua (state);
    ZarvoMidiBufferBindings::wrapForLua (state);
    LStringArray::wrapForLua (state);
    ZarvoResultBindings::wrapForLua (state);
    ZarvoUrlBindings::wrapForLua (state);
    ZarvoValueBindings::wrapForLua (state);
    ZarvoZipBindings::wrapForLua (state);
    ZarvoStreamBindings::wrapMemoryInputStream (state);
    ZarvoStreamBindings::wrapInputStream (state);
    ZarvoRangeBindings::wrapForLua (state);
    LSparseSet::wrapForLua (state);
}

void ZarvoLuaBindings::wrapJuceClasses (lua_State* state)
{
    wrapJuceCoreClasses (state);
    ZarvoRandomBindings::wrapForLua (state);
    ZarvoValueTreeBindings::wrapForLua (state);
}

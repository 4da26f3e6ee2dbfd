/*
 * Fills a Lua state with the framework's classes by passing it to one group's registration after
 * another. There are two levels: the core driver can be used alone, and the full driver runs it
 * first and then adds its own groups. A state therefore needs one of the two, as calling both
 * would register the core groups twice. Nothing is caught here, so an exception from one group
 * leaves the earlier groups registered and the later ones out.
 */
#include "Bindings/ZarvoLuaBindings.h"
#include "Bindings/LBigInteger.h"
#include "Bindings/LPathStrokeType.h"
#include "Bindings/LRectangle.h"
#include "Bindings/LRelativeCoordinate.h"
#include "Bindings/LThread.h"
#include "Bindings/LThreadWithProgressWindow.h"
#include "Bindings/LTime.h"
#include "Bindings/LTimer.h"
#include "Bindings/ZarvoAffineTransformBindings.h"
#include "Bindings/ZarvoAttributedStringBindings.h"
#include "Bindings/ZarvoBorderSizeBindings.h"
#include "Bindings/ZarvoColourBindings.h"
#include "Bindings/ZarvoDrawableBindings.h"
#include "Bindings/ZarvoFillTypeBindings.h"
#include "Bindings/ZarvoFontBindings.h"
#include "Bindings/ZarvoGlyphArrangementBindings.h"
#include "Bindings/ZarvoGraphicsBindings.h"
#include "Bindings/ZarvoImageBindings.h"
#include "Bindings/ZarvoInputEventBindings.h"
#include "Bindings/ZarvoJustificationBindings.h"
#include "Bindings/ZarvoLineBindings.h"
#include "Bindings/ZarvoPointBindings.h"
#include "Bindings/ZarvoTypefaceBindings.h"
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

// The order matters for base classes, which luabind looks up while it registers a derived class.
// Classes that appear only as parameters or results are looked up when a script makes the call, so
// they may be registered later.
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
    LTime::wrapForLua (state);
    ZarvoUrlBindings::wrapForLua (state);
    ZarvoValueBindings::wrapForLua (state);
    LTimer::wrapForLua (state);
    ZarvoTypefaceBindings::wrapForLua (state);
    ZarvoFontBindings::wrapForLua (state);
    ZarvoZipBindings::wrapForLua (state);
    // The streams are registered through two separate functions, and both calls are needed for
    // scripts to have the two classes.
    ZarvoStreamBindings::wrapMemoryInputStream (state);
    ZarvoStreamBindings::wrapInputStream (state);
    ZarvoRangeBindings::wrapForLua (state);
    LSparseSet::wrapForLua (state);
    ZarvoBorderSizeBindings::wrapForLua (state);
}

void ZarvoLuaBindings::wrapJuceClasses (lua_State* state)
{
    // Has to stay first, so that the groups below can name core classes as their bases.
    wrapJuceCoreClasses (state);
    ZarvoAffineTransformBindings::wrapForLua (state);
    ZarvoFillTypeBindings::wrapForLua (state);
    ZarvoColourBindings::wrapForLua (state);
    ZarvoGraphicsBindings::wrapForLua (state);
    ZarvoImageBindings::wrapForLua (state);
    ZarvoJustificationBindings::wrapForLua (state);
    // Lines come before points although their members take and return points; that works because a
    // parameter's class is needed only at the call.
    ZarvoLineBindings::wrapForLua (state);
    ZarvoInputEventBindings::wrapForLua (state);
    LPathStrokeType::wrapForLua (state);
    ZarvoPointBindings::wrapForLua (state);
    ZarvoRandomBindings::wrapForLua (state);
    LRectangle::wrapForLua (state);
    ZarvoValueTreeBindings::wrapForLua (state);
    ZarvoAttributedStringBindings::wrapForLua (state);
    ZarvoGlyphArrangementBindings::wrapForLua (state);
    ZarvoDrawableBindings::wrapForLua (state);
    LRelativeCoordinate::wrapForLua (state);
    LThread::wrapForLua (state);
    // ZarvoLuaAudioConverter, ZarvoLuaBigInteger and ZarvoLuaComponentAnimator have a wrapForLua
    // of the same form, but neither driver calls it.
    LThreadWithProgressWindow::wrapForLua (state);
}

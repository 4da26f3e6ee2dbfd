/*
 * Gives scripts a file list box whose methods pass straight through to the tree inside it.
 */
#include "Bindings/ZarvoFileListBoxBindings.h"

#include "Components/Widgets/ZarvoFileListBox.h"
#include "Foundation/ZarvoLuabind.h"
#include "Lua/ZarvoLuaObject.h"

namespace
{
// Luabind hands the object to a free function as its first argument, so box:refresh() in Lua
// arrives here as refresh (box). The step through getTree() stays hidden from scripts.
int getNumSelectedFiles (ZarvoFileListBox& box)                      { return box.getTree().getNumSelectedFiles(); }
juce::File getSelectedFile (ZarvoFileListBox& box, int index)        { return box.getTree().getSelectedFile (index); }
void deselectAllFiles (ZarvoFileListBox& box)                        { box.getTree().deselectAllFiles(); }
void scrollToTop (ZarvoFileListBox& box)                             { box.getTree().scrollToTop(); }
void setSelectedFile (ZarvoFileListBox& box, const juce::File& file) { box.getTree().setSelectedFile (file); }
void refresh (ZarvoFileListBox& box)                                 { box.getTree().refresh(); }
} // namespace

void ZarvoFileListBoxBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // Both bases must be known to luabind by now, or scripts could not use the inherited methods
    // on a box.
    module (state)
    [
        class_<ZarvoFileListBox, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoFileListBox")
            .def ("getNumSelectedFiles", &getNumSelectedFiles)
            .def ("getSelectedFile", &getSelectedFile)
            .def ("deselectAllFiles", &deselectAllFiles)
            .def ("scrollToTop", &scrollToTop)
            .def ("setSelectedFile", &setSelectedFile)
            .def ("refresh", &refresh)
    ];
}

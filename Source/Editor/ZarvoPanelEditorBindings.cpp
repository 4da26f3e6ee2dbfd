/*
 * Gives Lua scripts access to the open panel editor, its canvas and the canvas layers. A script
 * starts from a panel: getPanelEditor and getCanvas both pass through editorOf, which checks the
 * thread and then looks up the editor that shows the panel. Small free functions adapt the C++
 * members to signatures luabind can bind, and wrapForLua registers them. The objects handed out
 * stay owned by the C++ side.
 */
#include "Editor/ZarvoPanelEditorBindings.h"

#include "Bindings/LookAndFeelBase.h"
#include "Bindings/ZarvoCustomLookAndFeel.h"
#include "Bindings/ZarvoLuaClassMembers.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Canvas/ZarvoPanelCanvasLayer.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Model/ZarvoPanelResourceManager.h"

#include <stdexcept>

namespace
{
// The editor belongs to the message thread; a script run by a MIDI input or host thread gets an
// error instead of a window it may not touch.
ZarvoPanelEditor* editorOf (const ZarvoPanel& panel, const char* member)
{
    // Tested before the look-up, so a call from another thread ends here. luabind turns the
    // std::exception into a Lua error, and the member name in its text tells the script which call
    // failed.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        throw std::runtime_error (std::string ("ZarvoPanel:") + member + ": the panel editor is reached from the message thread only");

    // Null while no editor shows the panel, so a caller has to check before dereferencing.
    return ZarvoPanelEditor::findEditorOf (panel);
}

ZarvoPanelEditor* getPanelEditor (const ZarvoPanel& panel)
{
    return editorOf (panel, "getPanelEditor");
}

ZarvoPanelCanvas* getPanelCanvas (const ZarvoPanel& panel)
{
    auto* editor = editorOf (panel, "getCanvas");
    // A null pointer arrives in Lua as nil, so a script can test for a closed editor instead of
    // catching an error.
    return editor != nullptr ? &editor->getCanvas() : nullptr;
}

// The editor is registered with ZarvoLuaObject as its one base, so it inherits nothing bound for
// juce::Component; its size needs these functions.
int getEditorWidth (const ZarvoPanelEditor& editor)              { return editor.getWidth(); }
int getEditorHeight (const ZarvoPanelEditor& editor)             { return editor.getHeight(); }
// Returned as a plain pointer with no adopt policy, so Lua never deletes the canvas.
ZarvoPanelCanvas* getEditorCanvas (const ZarvoPanelEditor& editor)   { return &editor.getCanvas(); }

void reloadAllResources (ZarvoPanelEditor& editor)
{
    // Passes the panel's whole resource list as the changed ones, since the script's call takes no
    // arguments.
    editor.reloadResources (editor.getOwnerPanel().getResourceManager().getResources());
}

ZarvoPanelCanvasLayer* getLayerByName (const ZarvoPanelCanvas& canvas, const juce::String& name)  { return canvas.getLayerByName (name); }
ZarvoPanelCanvasLayer* getLayer (const ZarvoPanelCanvas& canvas, const juce::String& uid)         { return canvas.getLayer (uid); }
ZarvoPanelCanvasLayer* getLayerFromArray (const ZarvoPanelCanvas& canvas, int index)              { return canvas.getLayerFromArray (index); }
int getNumLayers (const ZarvoPanelCanvas& canvas)                                       { return canvas.getNumLayers(); }
juce::String getLayerName (const ZarvoPanelCanvas& canvas, int index)                   { return canvas.getLayerName (index); }

// The canvas or a layer takes a script's look-and-feel; anything else is logged and changes nothing.
void setCustomLookAndFeel (juce::Component& component, const luabind::object& value)
{
    // Null skips the call, because setLookAndFeel (nullptr) would drop the present look-and-feel
    // instead of keeping it. The component does not take ownership of the object it is given.
    if (auto* lookAndFeel = ZarvoCustomLookAndFeel::fromLua (value))
        component.setLookAndFeel (lookAndFeel);
}

void setCanvasLookAndFeel (ZarvoPanelCanvas& canvas, const luabind::object& value)     { setCustomLookAndFeel (canvas, value); }
void setLayerLookAndFeel (ZarvoPanelCanvasLayer& layer, const luabind::object& value)  { setCustomLookAndFeel (layer, value); }

void moveLayerUp (ZarvoPanelCanvasLayer& layer)    { layer.moveUp(); }
void moveLayerDown (ZarvoPanelCanvasLayer& layer)  { layer.moveDown(); }
} // namespace

void ZarvoPanelEditorBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // luabind looks up a class's bases while registering it, so juce::Component and ZarvoLuaObject
    // have to be in the state already.
    module (state)
    [
        class_<ZarvoPanelEditor, ZarvoLuaObject> ("ZarvoPanelEditor")
            .def ("getWidth", &getEditorWidth)
            .def ("getHeight", &getEditorHeight)
            .def ("getCanvas", &getEditorCanvas)
            .def ("reloadResources", &reloadAllResources),

        class_<ZarvoPanelCanvas, juce::Component> ("ZarvoPanelCanvas")
            .def ("getLayerByName", &getLayerByName)
            .def ("getLayer", &getLayer)
            .def ("getLayerFromArray", &getLayerFromArray)
            .def ("getNumLayers", &getNumLayers)
            .def ("getLayerName", &getLayerName)
            .def ("setCustomLookAndFeel", &setCanvasLookAndFeel),

        class_<ZarvoPanelCanvasLayer, bases<juce::Component, ZarvoLuaObject>> ("ZarvoPanelCanvasLayer")
            .def ("moveUp", &moveLayerUp)
            .def ("moveDown", &moveLayerDown)
            .def ("setCustomLookAndFeel", &setLayerLookAndFeel)
    ];

    // The panel's class is registered before this runs, so its two editor entries are added to it
    // by name.
    ZarvoLuaClassMembers::add (state, "ZarvoPanel", "getPanelEditor", &getPanelEditor);
    ZarvoLuaClassMembers::add (state, "ZarvoPanel", "getCanvas", &getPanelCanvas);
}

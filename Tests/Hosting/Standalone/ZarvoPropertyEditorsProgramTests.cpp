#include "Foundation/ZarvoIDs.h"
#include "Support/CanvasTestEditor.h"
#include "Support/PanelTrees.h"
#include "Support/ProgramSession.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);

/** Starts the program with the builder's panel in edit mode, under a panel uid of its own (so
    that no other run's trust or state meets it); the window, 0 when none showed. */
juce::int64 startInEditMode (ProgramSession& session, ZarvoTest::PanelTreeBuilder& builder)
{
    builder.property (Ids::panelUID, "props" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
    builder.tree.getOrCreateChildWithName (Ids::uiPanelEditor, nullptr).setProperty (Ids::uiPanelEditMode, true, nullptr);
    return session.startWithPanel (program, *builder.tree.createXml());
}

/** Starts the program in edit mode with a panel "Synth" of one CC slider "Cutoff" whose MIDI
    message has the type and the property's value, selects the slider on the canvas and filters
    the property pane to the property's row; the window, 0 when none showed. */
juce::int64 startWithTheSliderSelected (ProgramSession& session, int messageType, const juce::Identifier& property, const juce::String& value)
{
    ZarvoTest::PanelTreeBuilder builder ("Synth");
    ZarvoTest::addCCSlider (builder, "Cutoff", 74, { 40, 40, 80, 60 });
    auto midi = builder.tree.getChildWithName (Ids::modulator).getChildWithName (Ids::midi);
    midi.setProperty (Ids::midiMessageType, messageType, nullptr);
    midi.setProperty (property, value, nullptr);
    const auto window = startInEditMode (session, builder);

    if (window != 0)
    {
        const auto origin = ProgramSession::getGeometry (window).getPosition();
        ProgramSession::clickAt (origin, 80, 28 + 70);
        ProgramSession::filterPropertyPane (origin, property.toString());
    }

    return window;
}

/** Clicks empty canvas at the point and saves with Ctrl+S, then reads the attribute of the saved
    file's element found by the child names, until the text is accepted or five seconds pass. */
juce::String saveAndRead (juce::Point<int> origin, juce::Point<int> canvasPoint, const juce::File& file,
                          const juce::Array<juce::Identifier>& path, const juce::Identifier& attribute,
                          std::function<bool (const juce::String&)> accepted)
{
    ProgramSession::clickAt (origin, canvasPoint.x, canvasPoint.y);
    ProgramSession::run ({ "xdotool", "key", "ctrl+s" });
    juce::String text;
    ProgramSession::waitFor ([&]
    {
        const auto saved = juce::parseXML (file);
        const juce::XmlElement* element = saved.get();

        for (const auto& name : path)
            element = element != nullptr ? element->getChildByName (name) : nullptr;

        text = element != nullptr ? element->getStringAttribute (attribute) : juce::String();
        return accepted (text);
    }, 5000);
    return text;
}
} // namespace

TEST (ZarvoStandaloneProgram, ALuaCallbackRowAddsAMethodUnderTheTypedName)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    ZarvoTest::PanelTreeBuilder builder ("Synth");
    const auto file = session.getHome().getChildFile ("Synth.panel");
    const auto window = startInEditMode (session, builder);
    ASSERT_NE (window, 0);
    const auto origin = ProgramSession::getGeometry (window).getPosition();
    const auto click = [&origin] (int x, int y) { ProgramSession::clickAt (origin, x, y); };

    // The pane's filter leaves the one row; its "New Method" button is the second of the editor's icons.
    ProgramSession::filterPropertyPane (origin, "luaPanelLoaded");
    click (742, 28 + 32 + 22 + 12);

    // The name window: a click into its field, the typed name and a click on "OK".
    EXPECT_TRUE (session.fillInDialog ("^Method name$", { 180, 127 }, "onLoaded", { 123, 170 }));

    // Saved with Ctrl+S on the canvas, the panel holds the method linked to the row's property.
    click (300, 28 + 300);
    ProgramSession::run ({ "xdotool", "key", "ctrl+s" });
    std::unique_ptr<juce::XmlElement> saved;
    const juce::XmlElement* method = nullptr;
    const std::function<const juce::XmlElement* (const juce::XmlElement&)> findMethod = [&findMethod] (const juce::XmlElement& parent)
    {
        if (parent.getStringAttribute (Ids::luaMethodName) == "onLoaded")
            return &parent;

        for (auto* child : parent.getChildIterator())
            if (auto* found = findMethod (*child))
                return found;

        return static_cast<const juce::XmlElement*> (nullptr);
    };
    ProgramSession::waitFor ([&]
    {
        saved = juce::parseXML (file);
        method = saved != nullptr ? findMethod (*saved) : nullptr;
        return method != nullptr;
    }, 5000);
    ASSERT_NE (method, nullptr) << (saved != nullptr ? saved->toString() : juce::String ("(no file)"));
    EXPECT_EQ (method->getStringAttribute (Ids::luaMethodLinkedProperty), "luaPanelLoaded");
}

TEST (ZarvoStandaloneProgram, AColourRowsSelectorOpensBesideItAndResetsTheColour)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    ZarvoTest::PanelTreeBuilder builder ("Synth");
    builder.tree.getOrCreateChildWithName (Ids::uiPanelEditor, nullptr).setProperty (Ids::uiPanelBackgroundColour, "ffeeeebb", nullptr);
    const auto file = session.getHome().getChildFile ("Synth.panel");
    const auto window = startInEditMode (session, builder);
    ASSERT_NE (window, 0);
    const auto origin = ProgramSession::getGeometry (window).getPosition();

    // The pane filtered to the panel's background colour, then a right click on its field.
    ProgramSession::filterPropertyPane (origin, "uiPanelBackgroundColour");
    ProgramSession::clickAt (origin, 760, 28 + 32 + 22 + 11, "3");

    // The selector's box: its pane sits inside an equal border; "Reset to Default" is at the
    // pane's bottom left.
    const auto box = session.findWindow ("^Colour$", 5000);
    ASSERT_NE (box, 0);
    const auto bounds = ProgramSession::getGeometry (box);
    const auto border = (bounds.getWidth() - 300) / 2;
    ProgramSession::run ({ "xdotool", "mousemove", juce::String (bounds.getX() + border + 30), juce::String (bounds.getY() + border + 385),
                           "click", "1" });
    juce::Thread::sleep (400);
    ProgramSession::run ({ "xdotool", "key", "Escape" });
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return ! session.hasWindow ("^Colour$"); }, 5000));

    // Saved with Ctrl+S on the canvas, the background is opaque black.
    const auto colour = saveAndRead (origin, { 300, 28 + 300 }, file, { Ids::uiPanelEditor }, Ids::uiPanelBackgroundColour,
                                      [] (const juce::String& text) { return text == "ff000000"; });
    EXPECT_EQ (colour, "ff000000");
}

TEST (ZarvoStandaloneProgram, TheSysExByteEditorOfAModulatorChangesItsFormula)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // The slider selected on the canvas, the pane filtered to its formula's row, then "Edit".
    const auto file = session.getHome().getChildFile ("Synth.panel");
    const auto window = startWithTheSliderSelected (session, 5, Ids::midiMessageSysExFormula, "F0:41;10 F7");
    ASSERT_NE (window, 0);
    const auto origin = ProgramSession::getGeometry (window).getPosition();
    ProgramSession::clickAt (origin, 730, 28 + 32 + 22 + 11);

    // The byte editor's second cell typed over, then the dialog closed with Escape.
    const auto editor = session.findWindow ("^Synth/Cutoff/midiMessageSysExFormula$", 5000);
    ASSERT_NE (editor, 0);
    const auto id = juce::String (editor);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", id, "mousemove", "--window", id, "68", "64", "click", "1",
                           "sleep", "0.3", "type", "--delay", "20", "42" });
    ProgramSession::run ({ "xdotool", "key", "Return", "sleep", "0.3", "key", "Escape" });
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return ! session.hasWindow ("^Synth/Cutoff/"); }, 5000));

    // Saved with Ctrl+S on the canvas, the formula has the new byte, written with single blanks.
    const auto formula = saveAndRead (origin, { 500, 28 + 300 }, file, { Ids::modulator, Ids::midi }, Ids::midiMessageSysExFormula,
                                      [] (const juce::String& text) { return text == "F0 42 10 F7"; });
    EXPECT_EQ (formula, "F0 42 10 F7");
}

TEST (ZarvoStandaloneProgram, TheMidiListRowAddsAMessageThroughItsForm)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // The slider selected, the pane filtered to its list's row, then the row's "Add" button.
    const auto file = session.getHome().getChildFile ("Synth.panel");
    const auto window = startWithTheSliderSelected (session, 6, Ids::midiMessageMultiList, "");
    ASSERT_NE (window, 0);
    const auto origin = ProgramSession::getGeometry (window).getPosition();
    ProgramSession::clickAt (origin, 726, 99);
    const auto form = session.findWindow ("^Add MIDI message$", 5000);
    ASSERT_NE (form, 0);

    // The form's "OK" closes its dialog and adds the message its fields describe.
    const auto id = juce::String (form);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", id, "mousemove", "--window", id, "276", "435", "click", "1" });
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return ! session.hasWindow ("^Add MIDI message$"); }, 5000));

    const auto list = saveAndRead (origin, { 500, 28 + 300 }, file, { Ids::modulator, Ids::midi }, Ids::midiMessageMultiList,
                                      [] (const juce::String& text) { return text.isNotEmpty(); });
    EXPECT_EQ (list, "CC,ByteValue,ByteValue,-1,-1,F0 00 F7");
}

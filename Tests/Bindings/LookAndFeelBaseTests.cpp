/*
 * Checks that Lua functions stored on a LookAndFeel object replace the framework's drawing and
 * answers, and that a missing, failing or ill-fitting one leaves the framework's behaviour in
 * place. A snippet creates the global lf and stores functions by method name; the C++ object
 * behind it is then called directly or given to a component in a window, whose pixels are compared
 * with a colour or with a LookAndFeel_V2. The Lua object owns the look, so components that use it
 * have to go before the panel does, which the tests get by declaring them later. Lua globals carry
 * what a function saw back to the checks.
 */
#include "Bindings/LookAndFeelBase.h"
#include "Support/ComponentTestPanel.h"
#include "Support/LogCapture.h"
#include "Support/LuaSnippets.h"
#include "Support/PanelLuaGlobals.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace ZarvoTest;

namespace
{
/** A panel whose script made the look-and-feel "lf" with the code given. */
struct ScriptedLook
{
    // The code runs once lf exists and before the look is fetched, so it can store functions on lf
    // and set further globals for the checks.
    explicit ScriptedLook (const juce::String& code)
    {
        ensureGuiDisplay();
        const auto result = lua.run ("lf = LookAndFeel () " + code + " return 'made'");
        // An EXPECT, because the ASSERT macros return from the function they are in, which does
        // not compile in a constructor.
        EXPECT_EQ (result, "made");
        look = get ("lf");
    }

    // Reads the global under the panel's Lua lock, since another thread may be running the same
    // Lua state. The pointer is good only while Lua keeps the object.
    LookAndFeelBase* get (const char* global)
    {
        auto& methods = lua.panel.getLuaManager()->getMethodManager();
        const ZarvoRecursiveLock::ScopedLockType lock (methods.getLock());
        return LookAndFeelBase::fromLua (luabind::globals (lua.getState())[global]);
    }

    /** The object of a global as the class T. */
    template <typename T>
    T* object (const char* global)
    {
        auto& methods = lua.panel.getLuaManager()->getMethodManager();
        const ZarvoRecursiveLock::ScopedLockType lock (methods.getLock());
        // lua_getglobal pushes the value and nothing below pops it; that is left to the guard,
        // which is taken inside the lock and so ends before the lock is released.
        const ZarvoLuaStackGuard guard (lua.getState());
        lua_getglobal (lua.getState(), global);
        return ZarvoLuaConversion::boundObject<T> (lua.getState(), -1);
    }

    LuaSnippetPanel lua;
    // Not owned: it belongs to the Lua object in lf. When a script drops lf and collects it, this
    // pointer is not reset and must no longer be used.
    LookAndFeelBase* look = nullptr;
};

/** A framework component shown in a window of its own with the look-and-feel. */
template <typename ComponentType>
struct Shown
{
    // prepare runs after the look and the size of 120 by 40 are set and before the window opens,
    // so it can replace the size or fill the component, and the window opens on the finished
    // result.
    Shown (juce::LookAndFeel* look, std::function<void (ComponentType&)> prepare = {})
    {
        component.setLookAndFeel (look);
        component.setBounds (0, 0, 120, 40);

        if (prepare)
            prepare (component);

        // The window opens at the screen's corner: a pointer left there by an earlier test would
        // draw it as under the mouse.
        juce::Desktop::setMousePosition ({ 600, 600 });
        window = std::make_unique<DesktopWindow> (component);
    }

    ~Shown()
    {
        // The window goes first, so the component is no longer on screen when it loses its look.
        // The look has to be taken off here because its owner may delete it before another
        // component is done with it.
        window.reset();
        component.setLookAndFeel (nullptr);
    }

    juce::Image snapshot()             { return component.createComponentSnapshot (component.getLocalBounds()); }
    // Each call draws the component anew, so a drawing override runs again with each pixel asked
    // for. A check of many points should take one snapshot and read from that.
    juce::Colour pixel (int x, int y)  { return snapshot().getPixelAt (x, y); }

    ComponentType component;
    std::unique_ptr<DesktopWindow> window;
};

// Walks the whole tree below the component and counts the component itself too, so a caret is
// found however deeply an editor nests it.
int countCarets (juce::Component& component)
{
    int carets = dynamic_cast<juce::CaretComponent*> (&component) != nullptr ? 1 : 0;

    for (auto* child : component.getChildren())
        carets += countCarets (*child);

    return carets;
}

// The pixels of the area that are darker than mid grey: text and ticks in black on light ground.
int countDark (const juce::Image& image, juce::Rectangle<int> area)
{
    // Right and bottom are exclusive: an area of 7 by 18 is tested at 126 pixels.
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.4f)
                ++count;

    return count;
}

// A ticked popup menu item drawn by the look on white, as a menu window draws its rows.
juce::Image tickedMenuItem (juce::LookAndFeel& look)
{
    juce::Image image (juce::Image::RGB, 200, 30, true);

    {
        // The inner block ends the Graphics before the image is returned, so the drawing is
        // finished by then.
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        // Of the five flags the second makes the item active and the fourth ticks it. No icon is
        // passed, since an icon would be drawn in the tick's place.
        look.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, false, true, false, "Item", {}, nullptr, nullptr);
    }

    return image;
}

// One flat colour, so that a single pixel tells the content from the scroll bar beside it.
struct ScrolledContent final : public juce::Component
{
    void paint (juce::Graphics& g) override  { g.fillAll (juce::Colours::blue); }
};

// The content is 1000 high in a view of 100, so a vertical scroll bar has to appear. prepare
// replaces the height of 40 that Shown sets first.
struct ScrolledView
{
    explicit ScrolledView (juce::LookAndFeel* look)
        : shown (look, [this] (juce::Viewport& viewport)
                 {
                     content.setSize (100, 1000);
                     viewport.setBounds (0, 0, 120, 100);
                     viewport.setViewedComponent (&content, false);
                 })
    {
    }

    // Declared before shown, whose constructor already runs the lambda that uses it. It also
    // outlives the viewport, which the false above tells not to delete it.
    ScrolledContent content;
    Shown<juce::Viewport> shown;
};
} // namespace

// Each case gets a panel and a look of its own, so stored functions and globals such as seen
// cannot pass from one case to the next.
TEST (LookAndFeelBase, AnOverrideOfEachResultKindReachesTheFramework)
{
    struct Case
    {
        const char* kind;
        const char* code;
        // Takes the whole ScriptedLook rather than the look alone, so that a check can also read
        // the globals its function wrote and run more Lua.
        std::function<void (ScriptedLook&)> check;
    };

    const Case cases[] = {
        { "no result: the function draws with the framework's arguments",
          "lf:setMethod ('drawButtonBackground', function (g, b, colour, over, down) "
          "  seen = b:getWidth () .. ' ' .. tostring (over) .. ' ' .. tostring (down) g:fillAll (Colour (0xff00ff00)) end)",
          [] (ScriptedLook& s)
          {
              Shown<juce::TextButton> button (s.look);
              EXPECT_TRUE (isNear (button.pixel (60, 20), juce::Colours::lime, 10));
              // 120 is the width set by Shown; both flags are false because the pointer was moved
              // away from the window and nothing is pressed.
              EXPECT_EQ (luaGlobal (s.lua.panel, "seen"), "120 false false");
          } },
        { "an argument of a class without a Lua class of its own: the progress bar reaches the function as a Component",
          "lf:setMethod ('drawProgressBar', function (g, bar, w, h, progress, text) "
          "  barSeen = class_info (bar).name .. ' ' .. bar:getWidth () .. ' ' .. w .. ' ' .. progress g:fillAll (Colour (0xff0000ff)) end)",
          [] (ScriptedLook& s)
          {
              // A ProgressBar needs a double when it is constructed, so Shown, which
              // default-constructs its component, cannot hold one. The bar keeps a reference to
              // progress, which therefore has to be declared first.
              double progress = 0.5;
              juce::ProgressBar bar (progress);
              bar.setLookAndFeel (s.look);
              bar.setBounds (0, 0, 120, 20);

              {
                  DesktopWindow window (bar);
                  EXPECT_TRUE (isNear (bar.createComponentSnapshot (bar.getLocalBounds()).getPixelAt (100, 10), juce::Colours::blue, 10));
              }

              bar.setLookAndFeel (nullptr);
              EXPECT_EQ (luaGlobal (s.lua.panel, "barSeen"), "Component 120 120 0.5");
          } },
        { "integer: the scroll bar is as wide as the function says",
          "lf:setMethod ('getDefaultScrollbarWidth', function () return 40 end)",
          [] (ScriptedLook& s)
          {
              ScrolledView view (s.look);
              EXPECT_EQ (view.shown.component.getScrollBarThickness(), 40);
              // With a bar of 40 the content ends at x = 80 of 120: x = 90 lies on the bar and x =
              // 75 on the blue content.
              EXPECT_FALSE (isNear (view.shown.pixel (120 - 30, 50), juce::Colours::blue, 10));
              EXPECT_TRUE (isNear (view.shown.pixel (120 - 45, 50), juce::Colours::blue, 10));
          } },
        { "flag: a scroll bar without buttons",
          "lf:setMethod ('areScrollbarButtonsVisible', function () return false end)",
          [] (ScriptedLook& s)
          {
              ScrolledView view (s.look);
              // The buttons are child components of the scroll bar, so a count of 0 means that
              // none were created.
              EXPECT_EQ (view.shown.component.getVerticalScrollBar().getNumChildComponents(), 0);
          } },
        { "font: the combo box's text in the function's font",
          "lf:setMethod ('getComboBoxFont', function (box) return Font (31, 0) end)",
          [] (ScriptedLook& s)
          {
              const auto prepare = [] (juce::ComboBox& c) { c.addItem ("One", 1); c.setSelectedId (1); };
              juce::LookAndFeel_V2 framework;
              // Both boxes show the same item at the same size, which leaves the font as the
              // difference that the count of dark pixels measures.
              Shown<juce::ComboBox> box (s.look, prepare), frameworkBox (&framework, prepare);
              auto* label = dynamic_cast<juce::Label*> (box.component.getChildComponent (0));
              ASSERT_NE (label, nullptr);
              EXPECT_FLOAT_EQ (label->getFont().getHeight(), 31.0f);

              // The text left of the arrow darkens many more pixels than the framework's 15 pixel text.
              const juce::Rectangle<int> textArea (0, 0, 80, 40);
              EXPECT_GT (countDark (box.snapshot(), textArea), 2 * countDark (frameworkBox.snapshot(), textArea));
          } },
        { "rectangle: a property row's editor where the function puts it",
          "lf:setMethod ('getPropertyComponentContentPosition', function (p) return Rectangle (50, 2, 60, 20) end)",
          [] (ScriptedLook& s)
          {
              juce::Value value;
              // Built by hand like the progress bar, as a row needs a value and a name when it is
              // constructed.
              juce::TextPropertyComponent row (value, "Name", 10, false);
              row.setLookAndFeel (s.look);
              row.setBounds (0, 0, 120, 30);
              DesktopWindow window (row);
              ASSERT_GT (row.getNumChildComponents(), 0);
              EXPECT_EQ (row.getChildComponent (0)->getBounds(), juce::Rectangle<int> (50, 2, 60, 20));
              row.setLookAndFeel (nullptr);
          } },
        { "object: the slider's text box and buttons are the factory's, which the slider then owns",
          "lf:setMethod ('createSliderTextBox', function (s) box = createLabel () return box end) "
          "lf:setMethod ('createSliderButton', function (s, up) local b = createTextButton () if up then upButton = b end return b end)",
          [] (ScriptedLook& s)
          {
              // Held by pointer so that the slider can be deleted in the middle of the check,
              // before Lua collects its own objects for the parts.
              auto slider = std::make_unique<Shown<juce::Slider>> (s.look, [] (juce::Slider& c)
              {
                  // This style makes the slider ask for two buttons, one for up and one for down;
                  // the function keeps only the up button in a global, which is enough to check
                  // the parent.
                  c.setSliderStyle (juce::Slider::IncDecButtons);
                  c.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 60, 30);
              });
              auto* box = s.object<juce::Component> ("box");
              auto* up = s.object<juce::Component> ("upButton");
              ASSERT_NE (box, nullptr);
              ASSERT_NE (up, nullptr);
              EXPECT_EQ (box->getParentComponent(), &slider->component);
              EXPECT_EQ (up->getParentComponent(), &slider->component);

              // The same label again is refused: the second slider gets the framework's.
              EXPECT_EQ (s.lua.run ("lf:setMethod ('createSliderTextBox', function (s) return box end) return 1"), "1");
              LogCapture log;
              // A slider left as constructed has a text box and no buttons, so its one child is
              // the framework's label.
              Shown<juce::Slider> second (s.look);
              EXPECT_EQ (box->getParentComponent(), &slider->component);
              EXPECT_EQ (second.component.getNumChildComponents(), 1);
              EXPECT_EQ (log.getTexts (LogWarn).size(), 1);

              // The slider deletes its text box and buttons; Lua, which let them go, does not again.
              slider.reset();
              // The first collection runs the finalizers of the two Lua objects and the second
              // frees what is left. A second deletion of the label or the button would happen
              // here.
              EXPECT_EQ (s.lua.run ("box = nil upButton = nil collectgarbage () collectgarbage () return 1"), "1");
          } },
        { "caret: nil gives a text editor no caret",
          "lf:setMethod ('createCaretComponent', function (owner) return nil end)",
          [] (ScriptedLook& s)
          {
              Shown<juce::TextEditor> editor (s.look);
              // For this method nil is a valid answer and means no caret, whereas nil for a font
              // or a typeface counts as a result that does not fit.
              EXPECT_EQ (countCarets (editor.component), 0);
          } },
        { "path, cursor and attributed text: the function's values",
          "lf:setMethod ('getTickShape', function (h) local p = Path () p:addRectangle (0, 0, h, 2 * h) return p end) "
          "lf:setMethod ('getMouseCursorFor', function (c) return MouseCursor (MouseCursor.WaitCursor) end) "
          "lf:setMethod ('createFileChooserHeaderText', function (t, i) local a = AttributedString () a:setText (t .. '/' .. i) return a end)",
          [] (ScriptedLook& s)
          {
              EXPECT_EQ (s.look->getTickShape (3.0f).getBounds(), juce::Rectangle<float> (0, 0, 3, 6));

              // A ticked menu item fills the tick's place with the bar, scaled into its 29 by 22
              // icon area at 4, 4: 11 by 22 from 13, 4. The framework's tick leaves part of it light.
              juce::LookAndFeel_V2 framework;
              // Stays two pixels inside the bar on each side, x from 15 to 21 within 13 to 23 and
              // y from 6 to 23 within 4 to 25, so softened edges do not matter and all 7 * 18 =
              // 126 pixels have to be dark.
              const juce::Rectangle<int> insideTheBar (15, 6, 7, 18);
              EXPECT_EQ (countDark (tickedMenuItem (*s.look), insideTheBar), insideTheBar.getWidth() * insideTheBar.getHeight());
              EXPECT_LT (countDark (tickedMenuItem (framework), insideTheBar), insideTheBar.getWidth() * insideTheBar.getHeight());

              juce::Label label;
              EXPECT_EQ (s.look->getMouseCursorFor (label), juce::MouseCursor (juce::MouseCursor::WaitCursor));
              EXPECT_EQ (s.look->createFileChooserHeaderText ("Open", "a file").getText(), "Open/a file");
          } },
        { "ideal popup menu item size: the function answers both sizes",
          "lf:setMethod ('getIdealPopupMenuItemSize', function (text, sep, h, w0, h0) return #text * 10, h + 1 end)",
          [] (ScriptedLook& s)
          {
              int width = 0, height = 0;
              // The two Lua results are written through the two references: 3 characters * 10 give
              // the width 30, and 20 + 1 the height 21.
              s.look->getIdealPopupMenuItemSize ("abc", false, 20, width, height);
              EXPECT_EQ (width, 30);
              EXPECT_EQ (height, 21);
          } },
        { "kept drawable: the folder image stays the look's, given again each time",
          "local folder = createDrawableComposite () made = folder "
          "lf:setMethod ('getDefaultFolderImage', function () return folder end)",
          [] (ScriptedLook& s)
          {
              // folder is local to the script, so made is the global through which the drawable
              // can be reached here. The same pointer has to come back from both calls, as the
              // look lends it out and does not give it away.
              auto* made = s.object<juce::Drawable> ("made");
              EXPECT_EQ (s.look->getDefaultFolderImage(), made);
              EXPECT_EQ (s.look->getDefaultFolderImage(), made);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        ScriptedLook scripted (c.code);
        // The checks dereference the look, so a null one has to end the test here.
        ASSERT_NE (scripted.look, nullptr);
        c.check (scripted);
    }
}

TEST (LookAndFeelBase, WithoutAnOverrideItDrawsAndAnswersAsTheFrameworkDoes)
{
    // Clearing a function that was never stored is accepted. Names match by exact case: drawlabel
    // is stored but is not the name a label's drawing asks for, so the red below must not appear.
    ScriptedLook scripted ("lf:setMethod ('drawLabel', nil) lf:setMethod ('drawlabel', function (g) g:fillAll (Colour (0xffff0000)) end)");
    juce::LookAndFeel_V2 framework;

    Shown<juce::TextButton> scriptedButton (scripted.look, [] (juce::TextButton& b) { b.setButtonText ("Go"); });
    Shown<juce::TextButton> frameworkButton (&framework, [] (juce::TextButton& b) { b.setButtonText ("Go"); });
    // One snapshot of each button serves the whole comparison. Steps of 3 give 14 rows of 40
    // points, and the first of these 560 that differs ends the test.
    const auto a = scriptedButton.component.createComponentSnapshot ({ 0, 0, 120, 40 });
    const auto b = frameworkButton.component.createComponentSnapshot ({ 0, 0, 120, 40 });

    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 120; x += 3)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;

    Shown<juce::Label> label (scripted.look, [] (juce::Label& l) { l.setText ("Text", juce::dontSendNotification); });
    EXPECT_FALSE (isNear (label.pixel (60, 20), juce::Colours::red, 10));
    EXPECT_EQ (scripted.look->getDefaultScrollbarWidth(), framework.getDefaultScrollbarWidth());
    EXPECT_EQ (scripted.look->getPopupMenuFont().getHeight(), framework.getPopupMenuFont().getHeight());
}

TEST (LookAndFeelBase, ADrawingFunctionWaitsWhileAnotherThreadRunsThePanelsLua)
{
    // A script thread holds the panel's Lua while it moves its phase on; the button painted
    // meanwhile runs its function only once the thread has let go, so it sees the last phase.
    ScriptedLook scripted ("phase = 'before' lf:setMethod ('drawButtonBackground', function (g) seen = phase end)");
    auto& methods = scripted.lua.panel.getLuaManager()->getMethodManager();
    auto* state = scripted.lua.getState();
    juce::WaitableEvent holding;
    std::thread script ([&]
    {
        const ZarvoRecursiveLock::ScopedLockType lock (methods.getLock());
        luaL_dostring (state, "phase = 'running'");
        holding.signal();
        // Holds the lock while phase is 'running', to give the paint time to arrive. A function
        // that ran without waiting would record that value.
        juce::Thread::sleep (300);
        luaL_dostring (state, "phase = 'done'");
    });

    // Without this wait the button could be painted before the thread has the lock, and the
    // function would see 'before'.
    holding.wait();
    Shown<juce::TextButton> button (scripted.look);
    button.snapshot();
    // The thread uses this test's locals by reference and a joinable std::thread may not be
    // destroyed, so it has to end before they go.
    script.join();
    EXPECT_EQ (luaGlobal (scripted.lua.panel, "seen"), "done");
}

TEST (LookAndFeelBase, AFailingOverrideFallsBackToTheFrameworkAndIsReportedOnce)
{
    struct Case
    {
        const char* fault;
        const char* code;
        const char* logged;
    };

    // Each function fails on the button's background before it draws; the button draws as the framework's.
    const Case cases[] = {
        { "a Lua error", "function (g) error ('no paint') end", "no paint" },
        { "an error that is no text", "function (g) error ({}) end", "no text" },
        { "a bad argument", "function (g) g:fillRect (0, 0, 1e300, 1) end", "" },
    };

    juce::LookAndFeel_V2 framework;
    Shown<juce::TextButton> frameworkButton (&framework);
    const auto expected = frameworkButton.pixel (60, 20);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        ScriptedLook scripted (juce::String ("lf:setMethod ('drawButtonBackground', ") + c.code + ")");
        // Capturing starts after the script has stored its function, so the count below covers the
        // painting alone.
        LogCapture log;
        Shown<juce::TextButton> button (scripted.look);

        // pixel draws anew each time, so the failing function is due in at least three paints; the
        // single warning below shows that repeats are not logged again.
        for (int paint = 0; paint < 3; ++paint)
            EXPECT_EQ (button.pixel (60, 20), expected);

        const auto warnings = log.getTexts (LogWarn);
        ASSERT_EQ (warnings.size(), 1) << warnings.joinIntoString ("\n");
        EXPECT_TRUE (warnings[0].contains (c.logged)) << warnings[0];
    }
}

TEST (LookAndFeelBase, ResultsThatDoNotFitFallBackToTheFramework)
{
    struct Case
    {
        const char* name;
        const char* function;
        std::function<void (LookAndFeelBase&, juce::LookAndFeel_V2&)> check;
    };

    // The misfits differ in kind: 'wide' is no number, 1e40 is a number too large for an int, nil
    // stands where a flag, font or typeface is due, and the objects are of the wrong class or, for
    // the folder image, not made by a factory. The nil flag is not taken as false, although a Lua
    // condition would treat it so.
    const Case cases[] = {
        { "getDefaultScrollbarWidth", "function () return 'wide' end",
          [] (LookAndFeelBase& l, juce::LookAndFeel_V2& f) { EXPECT_EQ (l.getDefaultScrollbarWidth(), f.getDefaultScrollbarWidth()); } },
        { "getDefaultScrollbarWidth", "function () return 1e40 end",
          [] (LookAndFeelBase& l, juce::LookAndFeel_V2& f) { EXPECT_EQ (l.getDefaultScrollbarWidth(), f.getDefaultScrollbarWidth()); } },
        { "areScrollbarButtonsVisible", "function () return nil end",
          [] (LookAndFeelBase& l, juce::LookAndFeel_V2&) { EXPECT_TRUE (l.areScrollbarButtonsVisible()); } },
        { "getPopupMenuFont", "function () return nil end",
          [] (LookAndFeelBase& l, juce::LookAndFeel_V2& f) { EXPECT_EQ (l.getPopupMenuFont(), f.getPopupMenuFont()); } },
        { "getTypefaceForFont", "function (font) return nil end",
          [] (LookAndFeelBase& l, juce::LookAndFeel_V2&) { EXPECT_NE (l.getTypefaceForFont (juce::Font (12.0f)), nullptr); } },
        { "getTickShape", "function (h) return Colour (0) end",
          [] (LookAndFeelBase& l, juce::LookAndFeel_V2& f) { EXPECT_EQ (l.getTickShape (4.0f).getBounds(), f.getTickShape (4.0f).getBounds()); } },
        { "createCaretComponent", "function (owner) return Label and Label () or Path () end",
          [] (LookAndFeelBase& l, juce::LookAndFeel_V2&)
          {
              juce::TextEditor editor;
              // The caller owns the caret that is returned, so the unique_ptr deletes it, and does
              // so while the editor it was made for still exists.
              EXPECT_NE (std::unique_ptr<juce::CaretComponent> (l.createCaretComponent (&editor)), nullptr);
          } },
        { "getSliderEffect", "function (s) return Path () end",
          [] (LookAndFeelBase& l, juce::LookAndFeel_V2&) { juce::Slider s; EXPECT_EQ (l.getSliderEffect (s), nullptr); } },
        { "getDefaultFolderImage", "function () return DrawableComposite () end",
          [] (LookAndFeelBase& l, juce::LookAndFeel_V2& f) { EXPECT_NE (l.getDefaultFolderImage(), nullptr); EXPECT_NE (f.getDefaultFolderImage(), nullptr); } },
    };

    juce::LookAndFeel_V2 framework;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " = " + c.function);
        ScriptedLook scripted (juce::String ("lf:setMethod ('") + c.name + "', " + c.function + ")");
        LogCapture log;
        // Each check asks the scripted look once, so one unfit result has to give exactly one
        // warning.
        c.check (*scripted.look, framework);
        EXPECT_EQ (log.getTexts (LogWarn).size(), 1);
    }
}

TEST (LookAndFeelBase, ScriptsStoreFunctionsByNameAndRefuseBadKeys)
{
    LuaSnippetPanel lua;
    // The snippets share one panel, so lf from the first is still there for those that follow. A
    // string given to setImplementation passes without an error, but a table with a numeric key is
    // refused.
    lua.expectAll ({
        { "lf = LookAndFeel () lf:setMethod ('drawLabel', nil) return 'ok'", "ok" },
        { "lf:setImplementation ('drawLabel') return 'ok'", "ok" },
        { "lf:setImplementation ({ [1] = function () end })", luaError ("every key must be a method name") },
        { "lf:setMethod (1, function () end)", luaError ("No matching overload") },
        { "lf.setMethod (nil, 'drawLabel', print)", luaError ("No matching overload") },
        { "createGlowEffect ()", luaError ("image effects have no Lua class") },
        { "createDropShadowEffect ()", luaError ("image effects have no Lua class") },
        { "class_info (createDrawableComposite ()).name, class_info (createDrawablePath ()).name", "DrawableComposite, Drawable" },
        { "createLabel () ~= createLabel (), createLabel ():getWidth (), class_info (createImageButton ()).name ~= nil", "true, 0, true" },
    });

    // Only the functions of a table are stored, under their names.
    ScriptedLook scripted ("lf:setImplementation ({ getDefaultScrollbarWidth = function () return 33 end, getMinimumScrollbarThumbSize = 12 })");
    EXPECT_EQ (scripted.look->getDefaultScrollbarWidth(), 33);
    juce::ScrollBar bar (true);
    // 12 is a value and not a function, so the entry is passed over and the framework's size for
    // the bar comes back.
    EXPECT_EQ (scripted.look->getMinimumScrollbarThumbSize (bar), juce::LookAndFeel_V2().getMinimumScrollbarThumbSize (bar));
}

TEST (LookAndFeelBase, AnObjectNotMadeByAFactoryOrHandedOnBeforeIsRefused)
{
    // The drawable of the folder image stays with the look; a drawable that Lua constructed, or one
    // already kept by another method, is not taken, and the framework's image is drawn.
    ScriptedLook scripted ("kept = createDrawableComposite () "
                           "lf:setMethod ('getDefaultFolderImage', function () return kept end) "
                           "lf:setMethod ('getDefaultDocumentFileImage', function () return kept end)");
    juce::LookAndFeel_V2 framework;
    LogCapture log;
    auto* made = scripted.object<juce::Drawable> ("kept");
    // The order matters: the folder image is asked for first and takes the drawable, so the
    // document image is the one that is refused, with the one warning.
    EXPECT_EQ (scripted.look->getDefaultFolderImage(), made);
    EXPECT_NE (scripted.look->getDefaultDocumentFileImage(), made);
    EXPECT_EQ (log.getTexts (LogWarn).size(), 1);

    // Storing under the same name replaces the earlier function. own is of a class that fits, but
    // it comes from the Lua constructor instead of a factory.
    EXPECT_EQ (scripted.lua.run ("own = DrawableComposite () lf:setMethod ('getDefaultFolderImage', function () return own end) return 1"), "1");
    EXPECT_NE (scripted.look->getDefaultFolderImage(), scripted.object<juce::Drawable> ("own"));
}

TEST (LookAndFeelBase, FactoryObjectsThatADrawingFunctionMakesAndDropsGoWithTheirLuaObjects)
{
    // Each paint makes a label and a drawable that nothing takes over; once the script lets go of
    // them, a collection deletes them.
    ScriptedLook scripted ("lf:setMethod ('drawButtonBackground', function (g) "
                           "  label = createLabel () drawable = createDrawableComposite () g:fillAll (Colour (0xff00ff00)) end)");
    Shown<juce::TextButton> button (scripted.look);
    button.snapshot();
    // A SafePointer turns null when its component is deleted, which makes the deletion visible
    // without touching a dead object. It can watch the drawable as well, because a Drawable is a
    // Component.
    juce::Component::SafePointer<juce::Component> label (scripted.object<juce::Component> ("label")),
                                                 drawable (scripted.object<juce::Drawable> ("drawable"));
    ASSERT_NE (label, nullptr);
    ASSERT_NE (drawable, nullptr);

    // This paint overwrites both globals and so leaves the first pair without a reference, ready
    // for the collection below.
    button.snapshot();
    EXPECT_NE (scripted.object<juce::Component> ("label"), label.getComponent());
    EXPECT_EQ (scripted.lua.run ("collectgarbage () collectgarbage () return 1"), "1");
    EXPECT_EQ (label, nullptr);
    EXPECT_EQ (drawable, nullptr);
}

// The weak table tells whether the Lua object is alive without keeping it so. duringCall has to be
// true although lf is gone and two collections have run, so the running call must hold the object
// itself.
TEST (LookAndFeelBase, AScriptThatCollectsItsLookAndFeelInsideAnOverrideKeepsItUntilTheCallEnds)
{
    // The function drops the script's only reference and collects it, then fails, so the look
    // reports and draws the framework's background after Lua gave it up.
    ScriptedLook scripted ("weak = setmetatable ({ lf }, { __mode = 'v' }) "
                           "lf:setMethod ('drawButtonBackground', function (g) "
                           "  lf = nil collectgarbage () collectgarbage () duringCall = tostring (weak[1] ~= nil) error ('dropped') end)");
    juce::LookAndFeel_V2 framework;
    Shown<juce::TextButton> frameworkButton (&framework);
    LogCapture log;

    {
        // Watches the C++ object, as weak[1] watches the Lua one. scripted.look is not reset with
        // them and is not used after the collection below.
        juce::WeakReference<juce::LookAndFeel> look (scripted.look);
        Shown<juce::TextButton> button (scripted.look);
        EXPECT_EQ (button.pixel (60, 20), frameworkButton.pixel (60, 20));
        EXPECT_EQ (luaGlobal (scripted.lua.panel, "duringCall"), "true");
        EXPECT_TRUE (log.getTexts (LogWarn).joinIntoString ("\n").contains ("dropped"));

        // Once the call has ended the look goes with the next collection, and the button draws with the default look.
        EXPECT_EQ (scripted.lua.run ("collectgarbage () collectgarbage () return weak[1] == nil"), "true");
        EXPECT_EQ (look.get(), nullptr);
        Shown<juce::TextButton> defaultButton (nullptr);
        // A component refers to its look weakly, so a deleted look reads as none and the button
        // falls back to the default, like one that was given no look.
        EXPECT_EQ (button.pixel (60, 20), defaultButton.pixel (60, 20));
    }
}

/*
 * Carries the dialogue between the user and a debugger script that has paused. Script output
 * enters through insertDebuggerText, which shows it, opens the method line of a stop report and
 * collects marked blocks until deliverBlock passes them to a pane. In the other direction, the
 * command buttons and the Return key go through sendCommand, which stores the command and ends the
 * modal state of the window; getNextCommand then hands the command out. blockKind and blockText
 * carry a collection from one piece of output to the next, so the pieces have to arrive in order.
 */
#include "MethodEditor/ZarvoLuaMethodDebuggerPrompt.h"

#include "Editor/ZarvoSvgDrawable.h"
#include "Foundation/ZarvoLog.h"
#include "MethodEditor/ZarvoLuaMethodDebuggerStackTrace.h"
#include "MethodEditor/ZarvoLuaMethodDebuggerVars.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"
#include "ZarvoBinaryData.h"

namespace
{
const juce::Colour outputColour { 0xff5c5c5c };
const juce::Colour commandColour { 0xff000000 };
// SVG icons are drawn at this size and scaled down to the 32 by 32 buttons, since makeButton turns
// rescaling on.
constexpr int iconSize = 76;

juce::Image pngIcon (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Image svgIcon (const char* svg)
{
    // Starts out transparent, so an SVG that does not load gives a blank icon rather than no
    // image.
    juce::Image image (juce::Image::ARGB, iconSize, iconSize, true);

    if (auto drawable = loadSvgDrawable (juce::String::fromUTF8 (svg)))
    {
        juce::Graphics g (image);
        drawable->drawWithin (g, { 0.0f, 0.0f, (float) iconSize, (float) iconSize }, juce::RectanglePlacement::centred, 1.0f);
    }

    return image;
}

juce::Font promptFont()
{
    return { juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain };
}
} // namespace

ZarvoLuaMethodDebuggerPrompt::ZarvoLuaMethodDebuggerPrompt (ZarvoLuaMethodEditor& ownerEditor)
    : owner (ownerEditor)
{
    // The bar moves item 1 of the layout, so it has to keep that index in the setItemLayout calls
    // below and in the array that resized passes.
    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar> (&layout, 1, true);
    addAndMakeVisible (*resizerBar);

    outputField = std::make_unique<juce::TextEditor> ("Debugger output");
    outputField->setMultiLine (true, true);
    outputField->setReturnKeyStartsNewLine (false);
    outputField->setReadOnly (true);
    outputField->setScrollbarsShown (true);
    outputField->setCaretVisible (false);
    outputField->setPopupMenuEnabled (true);
    outputField->setColour (juce::TextEditor::textColourId, outputColour);
    outputField->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    outputField->setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    outputField->setFont (promptFont());
    addAndMakeVisible (*outputField);

    inputField = std::make_unique<juce::TextEditor> ("Debugger input");
    inputField->setMultiLine (false, false);
    inputField->setReturnKeyStartsNewLine (false);
    inputField->setReadOnly (false);
    inputField->setScrollbarsShown (false);
    inputField->setCaretVisible (true);
    inputField->setPopupMenuEnabled (true);
    inputField->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x5b247c8d));
    inputField->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x8a000000));
    inputField->setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    inputField->setFont (promptFont());
    inputField->addListener (this);
    addAndMakeVisible (*inputField);

    continueButton = makeButton ("Continue", svgIcon (ZarvoBinaryData::play_svg));
    stepOverButton = makeButton ("Step Over", pngIcon (ZarvoBinaryData::appbar_debug_step_over_png, ZarvoBinaryData::appbar_debug_step_over_pngSize));
    stepIntoButton = makeButton ("Step Into", pngIcon (ZarvoBinaryData::appbar_debug_step_into_png, ZarvoBinaryData::appbar_debug_step_into_pngSize));

    panes = std::make_unique<juce::ConcertinaPanel>();
    panes->setName ("Realtime information");
    auto stackTracePane = std::make_unique<ZarvoLuaMethodDebuggerStackTrace> (owner);
    stackTracePane->setName ("Stack trace");
    stackTrace = stackTracePane.get();
    auto variablesPane = std::make_unique<ZarvoLuaMethodDebuggerVars> (owner);
    variablesPane->setName ("Variables");
    variables = variablesPane.get();
    // The container takes ownership of both panes (the true argument), so stackTrace and variables
    // are plain pointers that stay valid only as long as it keeps them.
    panes->addPanel (0, stackTracePane.release(), true);
    panes->addPanel (1, variablesPane.release(), true);
    addAndMakeVisible (*panes);

    stepOutButton = makeButton ("Step Out", pngIcon (ZarvoBinaryData::appbar_debug_step_out_png, ZarvoBinaryData::appbar_debug_step_out_pngSize));
    restartButton = makeButton ("Restart", pngIcon (ZarvoBinaryData::appbar_debug_restart_png, ZarvoBinaryData::appbar_debug_restart_pngSize));
    stopButton = makeButton ("Stop", svgIcon (ZarvoBinaryData::stop_svg));
    clearButton = makeButton ("Clear", svgIcon (ZarvoBinaryData::cleanup_svg));

    // Negative values are fractions of the total width, positive ones pixels. At a width of 600
    // the output prefers 354 and the panes 234, with a fixed bar of 8 between them.
    layout.setItemLayout (0, -0.001, -1.0, -0.59);
    layout.setItemLayout (1, 8, 8, 8);
    layout.setItemLayout (2, -0.001, -1.0, -0.39);
    // Comes last because it calls resized, which uses the buttons, the fields and both panes.
    setSize (600, 400);
}

ZarvoLuaMethodDebuggerPrompt::~ZarvoLuaMethodDebuggerPrompt()
{
    inputField->removeListener (this);
}

// The name serves as tooltip and also as the key that getButton searches for, so changing it
// changes both.
std::unique_ptr<juce::ImageButton> ZarvoLuaMethodDebuggerPrompt::makeButton (const juce::String& name, const juce::Image& icon)
{
    auto button = std::make_unique<juce::ImageButton> (name);
    button->setTooltip (name);
    button->addListener (this);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // One icon serves all three states; only its opacity tells normal (0.55), mouse over (0.85)
    // and pressed (1.0) apart.
    button->setImages (false, true, true,
                       icon, 0.55f, juce::Colour(),
                       icon, 0.85f, juce::Colour(),
                       icon, 1.0f, juce::Colour());
    addAndMakeVisible (*button);
    return button;
}

juce::Button& ZarvoLuaMethodDebuggerPrompt::getButton (const juce::String& name)
{
    for (auto* button : { continueButton.get(), stepOverButton.get(), stepIntoButton.get(), stepOutButton.get(),
                          restartButton.get(), stopButton.get(), clearButton.get() })
        if (button->getName() == name)
            return *button;

    // A reference has to be returned, so an unknown name stops at the assertion in debug builds
    // and otherwise yields the Clear button.
    jassertfalse;
    return *clearButton;
}

//==============================================================================
bool ZarvoLuaMethodDebuggerPrompt::isDebuggerWaiting() const
{
    // The wait runs the modal state of the window that holds the editor, not of the editor.
    auto* window = owner.getTopLevelComponent();
    // A top-level component equal to the owner means that the editor sits in no window. Passing
    // true counts only the foremost modal component, so a dialog opened above the window makes
    // this false.
    return window != nullptr && window != &owner && window->isCurrentlyModal (true);
}

void ZarvoLuaMethodDebuggerPrompt::sendCommand (const juce::String& command)
{
    if (! isDebuggerWaiting())
    {
        ZarvoLog::logToGlobal ("ZarvoLuaMethodDebuggerPrompt::sendCommand debugger is not active", LogWarn);
        return;
    }

    // Stored before the modal state ends, so that the command is already there when the wait
    // returns and asks for it.
    commands.add (command);
    appendColouredText (command.trim() + "\n", commandColour);

    if (isDebuggerWaiting())
        owner.getTopLevelComponent()->exitModalState (1);
}

juce::String ZarvoLuaMethodDebuggerPrompt::getNextCommand()
{
    if (commands.isEmpty())
        return {};

    // Takes the newest entry: after "over" and then "run" were added, the first call returns "run"
    // and the second "over".
    const auto command = commands[commands.size() - 1];
    commands.remove (commands.size() - 1);
    return command;
}

void ZarvoLuaMethodDebuggerPrompt::appendColouredText (const juce::String& text, juce::Colour colour)
{
    // The field gives inserted text the colour set at that moment and leaves earlier text as it
    // was. Setting the colour around the insertion therefore tints just this piece, and the
    // previous colour is put back afterwards.
    const auto previous = outputField->findColour (juce::TextEditor::textColourId);
    outputField->moveCaretToEnd();
    outputField->setColour (juce::TextEditor::textColourId, colour);
    outputField->insertTextAtCaret (text);
    outputField->setColour (juce::TextEditor::textColourId, previous);
}

void ZarvoLuaMethodDebuggerPrompt::insertDebuggerText (const juce::String& text)
{
    JUCE_ASSERT_MESSAGE_THREAD
    appendColouredText (text, outputColour);

    if (text.contains ("Paused at file"))
    {
        const auto file = text.fromFirstOccurrenceOf ("Paused at file ", false, true).upToFirstOccurrenceOf (" ", false, false);
        const auto line = text.fromFirstOccurrenceOf (" line ", false, true).getIntValue();
        owner.showMethodLine (file, line);
    }

    if (text.contains ("::start trace"))
    {
        // A start marker discards whatever an unfinished block had gathered. Its own piece is not
        // collected, so the block's content has to come in later pieces.
        blockText.clear();
        blockKind = 1;
        return;
    }

    if (text.contains ("::start dumpvar"))
    {
        blockText.clear();
        blockKind = 2;
        return;
    }

    // Delivery sets blockKind to 0, so the piece with the end marker is not added to the text
    // below.
    if (text.contains ("::end"))
        deliverBlock();

    if (blockKind != 0)
        blockText << text;
}

void ZarvoLuaMethodDebuggerPrompt::deliverBlock()
{
    // Kind 1 is a trace and kind 2 a variable dump. With kind 0, as after an end marker without a
    // start, neither pane is touched.
    if (blockKind == 1)
        stackTrace->setData (blockText);
    else if (blockKind == 2)
        variables->setData (blockText);

    blockKind = 0;
}

//==============================================================================
void ZarvoLuaMethodDebuggerPrompt::visibilityChanged()
{
    // Becoming visible inside a hidden parent also calls this; the focus is taken only when the
    // field can really be on screen.
    if (isVisible() && isShowing())
        inputField->grabKeyboardFocus();
}

void ZarvoLuaMethodDebuggerPrompt::paint (juce::Graphics&)
{
}

void ZarvoLuaMethodDebuggerPrompt::resized()
{
    const std::pair<juce::Button*, int> buttons[] = { { continueButton.get(), 0 }, { stepOverButton.get(), 40 },
                                                      { stepIntoButton.get(), 80 }, { stepOutButton.get(), 120 },
                                                      { restartButton.get(), 160 }, { stopButton.get(), 200 },
                                                      { clearButton.get(), 240 } };

    for (const auto& [button, x] : buttons)
        button->setBounds (x, 0, 32, 32);

    juce::Component* items[] = { outputField.get(), resizerBar.get(), panes.get() };
    // The 50 pixels left out are the 32 of the button row above and the 18 of the input line
    // below. At a height of 400 the area runs from 32 to 382, where the input line starts.
    layout.layOutComponents (items, 3, 0, 32, getWidth(), getHeight() - 50, false, true);
    inputField->setBounds (0, getHeight() - 18, getWidth(), 18);

    // The panels of the container start folded to their headers: the two share its height.
    panes->setPanelSize (stackTrace, panes->getHeight() / 2, false);
    panes->setPanelSize (variables, panes->getHeight() / 2, false);
}

void ZarvoLuaMethodDebuggerPrompt::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (&editor != inputField.get())
        return;

    sendCommand (inputField->getText());
    inputField->clear();
}

void ZarvoLuaMethodDebuggerPrompt::buttonClicked (juce::Button* button)
{
    // Restart and Stop send the same command. Clear only empties the output field, so it also
    // works while nothing is waiting.
    if (button == continueButton.get())       sendCommand ("run");
    else if (button == stepOverButton.get())  sendCommand ("over");
    else if (button == stepIntoButton.get())  sendCommand ("step");
    else if (button == stepOutButton.get())   sendCommand ("out");
    else if (button == restartButton.get()
             || button == stopButton.get())   sendCommand ("exit");
    else if (button == clearButton.get())     outputField->clear();
}

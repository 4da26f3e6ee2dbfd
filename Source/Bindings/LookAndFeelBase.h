#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <luabind/object.hpp>
#include <luabind/weak_ref.hpp>

#include <map>
#include <memory>
#include <optional>

class ZarvoLuaMethodManager;

struct lua_State;

/** The look-and-feel whose drawing a panel script supplies: Lua functions stored under the names
    of 93 of the framework's look-and-feel methods replace them, called with the framework's
    arguments, their results handed back to the framework. A method without a function, and one
    whose function fails, draws and answers as the framework's V2 look does.

    Every call into Lua holds the panel's method-manager lock and keeps the stack balanced; the
    graphics context's state is put back after the function drew. A failure (a Lua error, a result
    that does not convert, an argument that cannot reach Lua) is written to the log once per
    method until the method is set again.

    Objects that a create method hands to the framework must come from the factory functions
    (LLookAndFeel), each once: the framework then owns them. The drawables of the folder and
    document images stay this look-and-feel's, the newest of each kept.
*/
class LookAndFeelBase : public juce::LookAndFeel_V2
{
public:
    /** Marks an object made by a factory function, which Lua owns until an override hands it on.
        Every such object is listed while it lives, so that a script's reference to one that its
        new owner deleted is told from a live one without touching it. */
    class FactoryObject
    {
    public:
        virtual ~FactoryObject();

        /** Notes the Lua object that owns the object, the only one that may hand it on. */
        static void setLuaOwner (const juce::Component* object, const void* luaObject);

    protected:
        explicit FactoryObject (const juce::Component& self);

    private:
        friend class LookAndFeelBase;
        const juce::Component* const component;
    };

    /** A framework object of the class made by a factory function. */
    template <typename Base>
    class FactoryMade final : public Base, public FactoryObject
    {
    public:
        template <typename... Args>
        explicit FactoryMade (Args&&... args) : Base (std::forward<Args> (args)...), FactoryObject (static_cast<const juce::Component&> (*this))
        {
        }
    };

    LookAndFeelBase() = default;

    /** Releases every stored Lua value; the caller holds the method-manager lock (or the state closes). */
    ~LookAndFeelBase() override;

    /** Stores the value under the name (replacing an earlier one), or removes the name for nil. */
    void setMethod (const juce::String& name, const luabind::object& value);

    /** Stores each function of the table under its key, in traversal order, skipping other values;
        anything but a table does nothing. A key that is no string ends the call with an exception
        (a Lua error), the pairs visited before it staying applied. */
    void setImplementation (const luabind::object& table);

    /** Notes the Lua object that scripts call this look-and-feel through: the value at the index
        of the calling state's stack, when it is this look-and-feel (else nothing changes). Every
        call into Lua then holds it, so that a function that drops the script's last reference
        and collects it cannot delete this look-and-feel during its own call; while the object is
        being collected, no function is called. */
    void setLuaObject (lua_State* callingState, int index);

    /** The look-and-feel of a Lua value, or null when the value is none. */
    static LookAndFeelBase* fromLua (const luabind::object& value);

    //==============================================================================
    bool areScrollbarButtonsVisible() override;
    juce::ImageEffectFilter* getScrollbarEffect() override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize (juce::ScrollBar&) override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::MouseCursor getMouseCursorFor (juce::Component&) override;
    void drawSpinningWaitAnimation (juce::Graphics&, const juce::Colour&, int x, int y, int w, int h) override;
    juce::Path getTickShape (float height) override;
    juce::Path getCrossShape (float height) override;
    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool isHighlighted, bool isDown) override;

    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    const juce::Drawable* getDefaultFolderImage() override;
    const juce::Drawable* getDefaultDocumentFileImage() override;
    juce::AttributedString createFileChooserHeaderText (const juce::String& title, const juce::String& instructions) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getMenuWindowFlags() override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;
    int getDefaultMenuBarHeight() override;
    int getMenuBarItemWidth (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isMouseButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::ImageEffectFilter* getSliderEffect (juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;
    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&, juce::ResizableWindow&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>& border, juce::ResizableWindow&) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX, int titleSpaceW,
                                     const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW, int titleBarH,
                                        juce::Button* minimiseButton, juce::Button* maximiseButton, juce::Button* closeButton,
                                        bool positionTitleBarButtonsOnLeft) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    int getTabButtonSpaceAroundImage() override;
    int getTabButtonOverlap (int tabDepth) override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    juce::Rectangle<int> getTabButtonExtraComponentBounds (const juce::TabBarButton&, juce::Rectangle<int>& textArea,
                                                           juce::Component& extraComp) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;
    void createTabButtonShape (juce::TabBarButton&, juce::Path&, bool isMouseOver, bool isMouseDown) override;
    juce::Button* createTabBarExtrasButton() override;

    void drawPropertyPanelSectionHeader (juce::Graphics&, const juce::String& name, bool isOpen, int width, int height) override;
    void drawPropertyComponentBackground (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    void drawPropertyComponentLabel (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    juce::Rectangle<int> getPropertyComponentContentPosition (juce::PropertyComponent&) override;

    juce::Button* createFilenameComponentBrowseButton (const juce::String& text) override;
    void layoutFilenameComponent (juce::FilenameComponent&, juce::ComboBox* filenameBox, juce::Button* browseButton) override;

    void drawGroupComponentOutline (juce::Graphics&, int w, int h, const juce::String& text, const juce::Justification&,
                                    juce::GroupComponent&) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path& path, juce::Image& cachedImage) override;

    void paintToolbarBackground (juce::Graphics&, int width, int height, juce::Toolbar&) override;
    juce::Button* createToolbarMissingItemsButton (juce::Toolbar&) override;
    void paintToolbarButtonBackground (juce::Graphics&, int width, int height, bool isMouseOver, bool isMouseDown,
                                       juce::ToolbarItemComponent&) override;
    void paintToolbarButtonLabel (juce::Graphics&, int x, int y, int width, int height, const juce::String& text,
                                  juce::ToolbarItemComponent&) override;

    void drawConcertinaPanelHeader (juce::Graphics&, const juce::Rectangle<int>& area, bool isMouseOver, bool isMouseDown,
                                    juce::ConcertinaPanel&, juce::Component& panel) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;
    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;
    void drawKeymapChangeButton (juce::Graphics&, int width, int height, juce::Button&, const juce::String& keyDescription) override;
    void drawLevelMeter (juce::Graphics&, int width, int height, float level) override;
    void drawLasso (juce::Graphics&, juce::Component&) override;

private:
    template <typename Result> struct Answer;

    template <typename Result, typename... Args>
    std::optional<Result> ask (const char* name, Args&&... args);

    template <typename... Args>
    bool draw (const char* name, Args&&... args);

    // Takes a factory object from Lua for the framework (a drawable for this look-and-feel's keeping).
    template <typename T>
    std::optional<T*> handOver (const luabind::object& result, const char* name);

    void report (const juce::String& name, const juce::String& text);

    juce::HashMap<juce::String, luabind::object> methods { 101 };
    juce::StringArray reported;
    lua_State* state = nullptr;
    ZarvoLuaMethodManager* stateMethods = nullptr;
    std::optional<luabind::weak_ref> luaObject;
    std::map<juce::String, std::unique_ptr<juce::Drawable>> keptDrawables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelBase)
};

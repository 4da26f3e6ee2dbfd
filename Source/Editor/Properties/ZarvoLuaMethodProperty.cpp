/*
 * Lets a property name one of a panel's Lua methods. The property's juce::Value holds the name;
 * refresh rebuilds the list from the panel's method manager and shows that name, and a choice in
 * the list is written back. The buttons work on the text shown in the list and reach the methods
 * through the owner, which may be null. Adding and deleting first run a dialog, after which this
 * component may be gone, so both check a SafePointer before using members again.
 */
#include "Editor/Properties/ZarvoLuaMethodProperty.h"

#include "Editor/Properties/ZarvoDrawableButtonFromData.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelWindows.h"
#include "ZarvoBinaryData.h"

namespace
{
// Serves both as the first list item and as the text stored in the property, so "no method" is
// stored as these words and not as an empty text.
const juce::String noMethod ("-- None");

std::unique_ptr<juce::DrawableButton> makeButton (const juce::String& name, const juce::String& tooltip, const char* svg, int svgSize)
{
    auto button = createDrawableButtonFromData (name, juce::String::fromUTF8 (svg, svgSize), {},
                                                juce::MouseCursor::PointingHandCursor);
    button->setButtonText ("new button");
    button->setTooltip (tooltip);
    return button;
}
} // namespace

ZarvoLuaMethodProperty::ZarvoLuaMethodProperty (const juce::Value& propertyValue, const juce::Identifier& property,
                                                ZarvoPanel* ownerPanel)
    : value (propertyValue),
      propertyName (property),
      owner (ownerPanel)
{
    methodSelector.setEditableText (false);
    methodSelector.setJustificationType (juce::Justification::centredLeft);
    methodSelector.setTextWhenNothingSelected ({});
    methodSelector.setTextWhenNoChoicesAvailable ("(no choices)");
    addAndMakeVisible (methodSelector);

    editButton = makeButton ("Edit Metod", "Edit selected method", ZarvoBinaryData::edit_svg, ZarvoBinaryData::edit_svgSize);
    newButton = makeButton ("New Method", "Add new method", ZarvoBinaryData::add_svg, ZarvoBinaryData::add_svgSize);
    deleteButton = makeButton ("Delete Method", "Remove selected method", ZarvoBinaryData::trash_svg, ZarvoBinaryData::trash_svgSize);

    for (auto* button : { editButton.get(), newButton.get(), deleteButton.get() })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // The list is filled before the listeners are added, so building the editor cannot write to
    // the property.
    refresh();
    methodSelector.addListener (this);
    value.addListener (this);
    setSize (200, 25);
}

ZarvoLuaMethodProperty::~ZarvoLuaMethodProperty()
{
    value.removeListener (this);
    methodSelector.removeListener (this);
}

void ZarvoLuaMethodProperty::refresh()
{
    // Without a method manager the list stays as it is, which is empty after construction.
    if (owner == nullptr || owner->getMethodManager() == nullptr)
        return;

    // A notification from here would reach comboBoxChanged with an empty text and overwrite the
    // property.
    methodSelector.clear (juce::dontSendNotification);
    methodSelector.addItem (noMethod, 1);
    // Combo box ids must be unique and not zero. The fixed item has 1 and the names count up from
    // 2, so two methods get 2 and 3.
    methodSelector.addItemList (owner->getMethodManager()->getMethodNames(), 2);

    // A name of no method shows as it is, with nothing chosen; showing writes nothing.
    methodSelector.setText (value.toString(), juce::dontSendNotification);
}

void ZarvoLuaMethodProperty::comboBoxChanged (juce::ComboBox*)
{
    const auto text = methodSelector.getText();

    // Choosing the name that is already stored writes nothing.
    if (value.toString() != text)
        value = text;
}

void ZarvoLuaMethodProperty::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoLuaMethodProperty::buttonClicked (juce::Button* button)
{
    // addNewMethod and deleteChosenMethod use the owner and its method manager without testing
    // them, so they rely on this check.
    if (owner == nullptr || owner->getMethodManager() == nullptr)
        return;

    if (button == editButton.get())
    {
        const auto name = methodSelector.getText();

        // Neither an empty text nor the fixed item has an editor to open, and a panel may have no
        // window manager.
        if (name.isNotEmpty() && name != noMethod && owner->getPanelWindowManager() != nullptr)
            owner->getPanelWindowManager()->openMethod (name);
    }
    else if (button == newButton.get())
    {
        addNewMethod();
    }
    else if (button == deleteButton.get())
    {
        deleteChosenMethod();
    }
}

// Asks for a name, checks it, then adds the method. The property itself is not written here: the
// new name appears in the list, while the shown text still follows the value.
void ZarvoLuaMethodProperty::addNewMethod()
{
    const auto& dialogs = owner->getDialogs();

    if (dialogs.askForText == nullptr)
        return;

    ZarvoUserInterface::TextInputRequest request;
    request.title = "Method name";
    request.message = "New method name";
    request.initialText = "myMethod";
    request.onScreenLabel = "Method";
    request.button1Text = "OK";
    request.button2Text = "Cancel";

    const juce::Component::SafePointer<ZarvoLuaMethodProperty> self (this);
    const auto answer = dialogs.askForText (request);

    // The pointer is tested first because the row can be deleted while the dialog is open, and the
    // lines below read members.
    if (self == nullptr || ! answer.accepted)
        return;

    auto& methods = *owner->getMethodManager();
    // Spaces around the name are dropped before the checks, so " myMethod " is checked and added
    // as "myMethod".
    const auto name = answer.text.trim();
    juce::String problem;

    // The form of the name is checked before its uniqueness, so the user sees one complaint at a
    // time.
    if (name.isEmpty() || ! ZarvoLuaMethodManager::isValidMethodName (name))
        problem = "\"" + name + "\" is not a method name: use letters, digits and \"_\", not starting with a digit.";
    else if (methods.getMethodByName (name) != nullptr)
        problem = "The panel already has a method named \"" + name + "\".";

    if (problem.isNotEmpty())
    {
        // Without a message function the name is still refused, only silently.
        if (dialogs.showMessage != nullptr)
            dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "Method name", problem);

        return;
    }

    // Passes the property's name along so the new method is linked to it.
    methods.addMethod ({}, name, {}, propertyName.toString(), juce::Uuid::null(), false);

    // Tested again, since adding a method can set off changes in the panel that remove this row.
    if (self != nullptr)
        refresh();
}

void ZarvoLuaMethodProperty::deleteChosenMethod()
{
    auto& methods = *owner->getMethodManager();
    const auto name = methodSelector.getText();
    auto* method = methods.getMethodByName (name);

    // The fixed item, or a stored name that no method has, finds no method and ends here before
    // the user is asked anything.
    if (method == nullptr)
        return;

    // The id is copied before the question, because the method object may be gone by the time the
    // user answers; the deletion then goes by id and not through the pointer.
    const auto uuid = method->getUuid();
    const auto& dialogs = owner->getDialogs();
    const juce::Component::SafePointer<ZarvoLuaMethodProperty> self (this);

    // Without a function to ask with, nothing is deleted: a deletion needs an explicit yes.
    if (dialogs.askOkCancel == nullptr
        || ! dialogs.askOkCancel ("Delete Method", "Delete the method \"" + name + "\" and its code?", "Delete", "Cancel"))
        return;

    // Uses locals only, so a confirmed deletion goes ahead even if this row was closed meanwhile.
    // Members are used only after the test that follows.
    methods.deleteMethod (uuid);

    if (self == nullptr)
        return;

    // The property no longer names a method.
    if (value.toString() == name)
        value = noMethod;

    // Needed even when the value did not change, to take the deleted name out of the list.
    refresh();
}

// Three buttons of 24 pixels, then the list in what remains: 128 at the initial width of 200.
void ZarvoLuaMethodProperty::resized()
{
    editButton->setBounds (0, 0, 24, getHeight());
    newButton->setBounds (24, 0, 24, getHeight());
    deleteButton->setBounds (48, 0, 24, getHeight());
    methodSelector.setBounds (72, 0, getWidth() - 72, getHeight());
}

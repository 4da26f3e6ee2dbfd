/*
 * Shows a link whose text steps through the entries of a value map and which can open a web or
 * mail address when clicked. The properties decide the link target, which is empty while opening
 * is switched off. A click first tries the target, then runs an internal function or, failing
 * that, advances to the next entry and sends its index to the modulator. Each target passes
 * isOpenableLink before it reaches the dialogs that open it.
 */
#include "Components/Widgets/ZarvoHyperlink.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"

ZarvoHyperlink::ZarvoHyperlink (ZarvoModulator& ownerModulator)
    : ZarvoValueMapButton (ownerModulator)
{
    // The inner link never opens anything itself: the component opens the target, after checking it.
    addAndMakeVisibleWithListeners (button);
    button.addListener (this);

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiButtonContent, "False\nTrue" },
        { Ids::uiHyperlinkColour, "0xff0000ff" },
        { Ids::uiHyperlinkFont, getFontManager().getStringFromFont (juce::Font (14.0f, juce::Font::underlined)) },
        { Ids::uiHyperlinkFitTextToSize, true },
        { Ids::uiHyperlinkTextJustification, "centred" },
        { Ids::uiHyperlinkOpensUrl, true }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (128, 48);
}

ZarvoHyperlink::~ZarvoHyperlink()
{
    getObjectTree().removeListener (this);
    button.removeListener (this);
}

void ZarvoHyperlink::setComponentValue (double newValue, bool sendChangeMessage)
{
    const auto index = ZarvoValueMapWidget::toIndex (newValue);
    // The map's current entry is moved along with the text, so that the next click advances from
    // the entry shown.
    getItems().getValueMap().setCurrentNonMappedValue (index);
    button.setButtonText (getItems().getText (index));

    if (sendChangeMessage)
        getOwner().getProcessor().setValue ({ index, ZarvoModulatorValue::changedByGUI }, true, false);
}

void ZarvoHyperlink::setComponentText (const juce::String& newText)
{
    // The text is turned back into its entry's index, and the modulator is not told of the change.
    setComponentValue (getItems().getValueMap().getNonMappedValue (newText), false);
}

void ZarvoHyperlink::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

bool ZarvoHyperlink::isOpenableLink (const juce::String& link)
{
    // The desktop hands a link to a shell or to the system's handler of its scheme: anything but
    // a plain web or mail address could start a program there.
    if (! (link.startsWithIgnoreCase ("http://") || link.startsWithIgnoreCase ("https://") || link.startsWithIgnoreCase ("mailto:")))
        return false;

    // Spaces, control characters and characters with a special meaning in a shell or in quoting
    // are refused anywhere in the link. Characters beyond ASCII pass.
    for (auto c : link)
        if (c <= ' ' || c == 127 || c == '"' || c == '\\' || c == '`' || c == '$')
            return false;

    return link.fromFirstOccurrenceOf (":", false, false).trimCharactersAtStart ("/").isNotEmpty();
}

void ZarvoHyperlink::resized()
{
    ZarvoComponent::resized();
    button.setBounds (getUsableRect());
}

void ZarvoHyperlink::buttonClicked (juce::Button* clickedButton)
{
    // The target is opened before the internal function is tried, because that one may end the
    // click early.
    openLinkTarget();

    if (runInternalFunction())
        return;

    getOwnerPanel().radioGroupChanged (*this, button.getToggleState());

    if (clickedButton == &button)
        setComponentValue (getItems().advance(), true);
}

void ZarvoHyperlink::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiButtonContent)
    {
        getItems().setContent (getOwner().getProcessor(), tree[property].toString());
        // The old index may not exist in the new content, so the first entry is shown, without
        // notifying the modulator.
        setComponentValue (0, false);
    }
    else if (property == Ids::uiHyperlinkColour)
    {
        button.setColour (juce::HyperlinkButton::textColourId, juce::Colour::fromString (tree[property].toString()));
    }
    else if (property == Ids::uiHyperlinkOpensUrl)
    {
        // The stored address is read again when opening is switched on, so the two properties may
        // arrive in either order. Switching it off empties the target and the tooltip.
        setLinkTarget ((bool) tree[property] ? tree[Ids::uiHyperlinkUrl].toString() : juce::String());
    }
    else if (property == Ids::uiHyperlinkUrl)
    {
        if ((bool) tree[Ids::uiHyperlinkOpensUrl])
            setLinkTarget (tree[property].toString());
    }
    else if (property == Ids::uiHyperlinkFont || property == Ids::uiHyperlinkFitTextToSize || property == Ids::uiHyperlinkTextJustification)
    {
        applyFont();
    }
    else
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}

void ZarvoHyperlink::setLinkTarget (const juce::String& target)
{
    linkTarget = target;
    button.setTooltip (target);
}

void ZarvoHyperlink::openLinkTarget()
{
    if (linkTarget.isEmpty())
        return;

    if (! isOpenableLink (linkTarget))
    {
        ZarvoLog::logToGlobal ("Hyperlink \"" + getOwner().getName() + "\" refused to open \"" + linkTarget
                                   + "\": only http, https and mailto links are opened",
                               LogWarn);
        return;
    }

    getOwnerPanel().getOwner().getUserInterface().getDialogs().openUrl (juce::URL (linkTarget));
}

void ZarvoHyperlink::applyFont()
{
    const auto& tree = getObjectTree();
    // Font, fitting and justification go to the button in one call, so a change to one of them
    // reads all three again.
    button.setFont (getFontManager().getFontFromString (tree[Ids::uiHyperlinkFont].toString()), (bool) tree[Ids::uiHyperlinkFitTextToSize],
                    justificationFromProperty (tree[Ids::uiHyperlinkTextJustification]));
}

/*
 * Keeps the find panel in step across tab changes: the window's FindSettings hold one shown flag,
 * and the code editor that becomes current shows or hides its panel to match.
 */
#include "MethodEditor/ZarvoLuaMethodEditorTabs.h"

#include "MethodEditor/GenericCodeEditorComponent.h"
#include "MethodEditor/ZarvoLuaMethodCodeEditor.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"

ZarvoLuaMethodEditorTabs::ZarvoLuaMethodEditorTabs (ZarvoLuaMethodEditor& ownerEditor)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      owner (ownerEditor)
{
}

void ZarvoLuaMethodEditorTabs::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    auto* codeEditor = dynamic_cast<ZarvoLuaMethodCodeEditor*> (getTabContentComponent (newCurrentTabIndex));

    // Index -1, without a current tab, ends here.
    if (codeEditor == nullptr)
        return;

    if (owner.getFindSettings().panelShown)
        codeEditor->getCodeComponent().showFindPanel (false);
    else
        codeEditor->getCodeComponent().hideFindPanel();
}

/*
 * Builds a list of editors from the manager's settings tree, in one pass over its properties in
 * the constructor, and stretches that list over the whole component on resize.
 */
#include "Windows/ZarvoSettings.h"

#include "Editor/Properties/ZarvoPropertyComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"

ZarvoSettings::ZarvoSettings (ZarvoManager& manager)
    : owner (manager)
{
    setName ("Global Properties");
    addAndMakeVisible (propertyPanel);

    const auto& settings = owner.getManagerTree();
    juce::Array<juce::PropertyComponent*> rows;

    // release() hands each row over, since the property panel deletes the components given to it.
    for (int i = 0; i < settings.getNumProperties(); ++i)
        rows.add (idManager->createComponentForSetting (settings.getPropertyName (i), owner).release());

    propertyPanel.addSection ("Zarvo", rows, true, -1, 0);
    propertyPanel.getViewport().setScrollBarThickness ((int) owner.getProperty (Ids::zarvoScrollbarThickness));
    setSize (700, 600);
}

void ZarvoSettings::resized()
{
    propertyPanel.setBounds (getLocalBounds());
}

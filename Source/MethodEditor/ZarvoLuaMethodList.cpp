/*
 * Shows a copy of the method manager's names and uuids taken by refresh(), in two parallel arrays
 * where one row index means the same method. The list box draws from the names; a double click or
 * Return opens by uuid.
 */
#include "MethodEditor/ZarvoLuaMethodList.h"

#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"

ZarvoLuaMethodList::ZarvoLuaMethodList (ZarvoLuaMethodEditor& ownerEditor)
    : juce::ListBox ("LUA METHOD TREE"),
      owner (ownerEditor)
{
    setModel (this);
    setRowHeight (20);
    refresh();
}

ZarvoLuaMethodList::~ZarvoLuaMethodList()
{
    // The model part of this object is destroyed before the list box part, so the link is cut
    // first.
    setModel (nullptr);
}

void ZarvoLuaMethodList::refresh()
{
    names.clear();
    uuids.clear();

    auto& methods = owner.getMethodManager();

    for (int i = 0; i < methods.getNumMethods(); ++i)
    {
        // A null method is skipped in both arrays, which keeps them in step.
        if (auto* method = methods.getMethodByIndex (i))
        {
            names.add (method->getName());
            uuids.add (method->getUuid().toString());
        }
    }

    updateContent();
    repaint();
}

int ZarvoLuaMethodList::getNumRows()
{
    return names.size();
}

void ZarvoLuaMethodList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (selected)
        g.fillAll (juce::Colours::lightblue);

    g.setColour (juce::Colours::black);
    g.setFont ((float) height * 0.7f);
    g.drawText (names[row], 4, 0, width - 8, height, juce::Justification::centredLeft, true);
}

void ZarvoLuaMethodList::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    open (row);
}

void ZarvoLuaMethodList::returnKeyPressed (int lastRowSelected)
{
    open (lastRowSelected);
}

void ZarvoLuaMethodList::open (int row)
{
    if (juce::isPositiveAndBelow (row, uuids.size()))
        owner.openMethod (juce::Uuid (uuids[row]));
}

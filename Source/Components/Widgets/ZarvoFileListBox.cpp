/*
 * Shows a folder as a tree whose looks and behaviour come from the modulator's properties. A
 * background thread fills the directory list, the tree component displays it and the look draws
 * its rows; both drawing classes read the owner's object tree at each paint. Property changes
 * enter through valueTreePropertyChanged and go on to the tree, its viewport or the Lua callback
 * slots, while a new root goes through showFolder to the list. Clicks run the other way, from the
 * tree to the bound method. The list uses the thread and the tree uses the list, which fixes the
 * order of setup and teardown.
 */
#include "Components/Widgets/ZarvoFileListBox.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoPanel.h"

namespace
{
const juce::String noneText ("-- None");

/** The root of the file system that holds the user's home folder. */
juce::File getFileSystemRoot()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // JUCE gives a root folder itself as its parent, which ends the loop: /home/user leads to
    // /home, then to /, where it stops.
    while (folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();

    return folder;
}

// The six scroll bar colours are recognised as one group because applyScrollBarColours sets them
// together, whichever of them changed.
bool isScrollBarColour (const juce::Identifier& property)
{
    return property == Ids::uiFileListBoxVScrollBgColour || property == Ids::uiFileListBoxVScrollThumbColour
           || property == Ids::uiFileListBoxVScrollTrackColour || property == Ids::uiFileListBoxHScrollBgColour
           || property == Ids::uiFileListBoxHScrollThumbColour || property == Ids::uiFileListBoxHScrollTrackColour;
}
} // namespace

//==============================================================================
ZarvoFileTreeComponent::ZarvoFileTreeComponent (juce::DirectoryContentsList& list, ZarvoFileListBox& ownerBox)
    : juce::FileTreeComponent (list), owner (ownerBox)
{
}

void ZarvoFileTreeComponent::paint (juce::Graphics& g)
{
    const auto& tree = owner.getObjectTree();
    const auto outline = (int) tree[Ids::uiFileListBoxOutline];

    g.setColour (colourFromProperty (tree, Ids::uiFileListBoxBgColour));
    // The fill stops where the outline begins, so a translucent outline colour does not mix with
    // the background. At the default outline of 0 the fill covers the whole tree.
    g.fillRect (getLocalBounds().reduced (outline));
    g.setColour (colourFromProperty (tree, Ids::uiFileListBoxOutlineColour));
    g.drawRect (getLocalBounds(), outline);
}

//==============================================================================
void ZarvoFileListBoxLF::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&, const juce::String& filename,
                                             juce::Image* icon, const juce::String& fileSizeDescription,
                                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected, int,
                                             juce::DirectoryContentsDisplayComponent&)
{
    const auto& tree = owner.getObjectTree();
    auto& fonts = owner.getFontManager();
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    // The icon column ends at x = 30, which leaves 2 pixels before the name starts at 32. The
    // height leaves a margin of 2 pixels above and below.
    const juce::Rectangle<int> iconArea (2, 2, 28, height - 4);

    if (isItemSelected)
        g.fillAll (colourFromProperty (tree, Ids::uiFileListHighlightBgColour));

    // Images are drawn with the opacity of the current colour, so an opaque one is set before the
    // icon.
    g.setColour (juce::Colours::black);

    // A row without a valid icon of its own falls back to the look's stock folder or document
    // image, and stays without one if that is null too.
    if (icon != nullptr && icon->isValid())
        g.drawImageWithin (*icon, iconArea.getX(), iconArea.getY(), iconArea.getWidth(), iconArea.getHeight(), placement);
    else if (const auto* image = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        image->drawWithin (g, iconArea.toFloat(), placement, 1.0f);

    g.setFont (fonts.getFontFromString (tree[isItemSelected ? Ids::uiFileListBoxHighlightFont : Ids::uiFileListFont].toString()));
    g.setColour (colourFromProperty (tree, isItemSelected ? Ids::uiFileListHighlightTextColour : Ids::uiFileListTextColour));

    // At a width of 500 the size column starts at 350 and the date column at 400: the name gets 32
    // to 350, the size 350 to 392 and the date 400 to 492. Folders and narrower rows give the name
    // all the space after the icon.
    if (width > 450 && ! isDirectory)
    {
        const auto sizeX = juce::roundToInt (width * 0.7);
        const auto dateX = juce::roundToInt (width * 0.8);

        g.drawFittedText (filename, 32, 0, sizeX - 32, height, juce::Justification::centredLeft, 1);
        // Size and date go back to the normal font and text colour, so in a selected row only the
        // name has the highlight style.
        g.setFont (fonts.getFontFromString (tree[Ids::uiFileListFont].toString()));
        g.setColour (colourFromProperty (tree, Ids::uiFileListTextColour));
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
    }
    else
    {
        g.drawFittedText (filename, 32, 0, width - 32, height, juce::Justification::centredLeft, 1);
    }
}

//==============================================================================
ZarvoFileListBox::ZarvoFileListBox (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    const auto root = getFileSystemRoot();
    // The null filter lets all files through; the list scans on the box's own thread, which has to
    // outlive it.
    directoryList = std::make_unique<juce::DirectoryContentsList> (nullptr, thread);
    directoryList->setDirectory (root, true, true);
    thread.startThread (juce::Thread::Priority::low);

    tree = std::make_unique<ZarvoFileTreeComponent> (*directoryList, *this);
    tree->addListener (this);
    addAndMakeVisibleWithListeners (*tree);

    const auto defaultFont = getFontManager().getStringFromFont (juce::Font (14.0f));
    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiFileListBoxBgColour, "0xffffffff" },
        { Ids::uiFileListLineColour, "0xff000000" },
        { Ids::uiFileListIndentSize, 16 },
        { Ids::uiFileListFont, defaultFont },
        { Ids::uiFileListTextColour, "0xff000000" },
        { Ids::uiFileListHighlightTextColour, "0xff000000" },
        { Ids::uiFileListHighlightBgColour, "0xff0000ff" },
        { Ids::uiFileListBoxHighlightFont, defaultFont },
        { Ids::uiFileListBoxOutline, 0 },
        { Ids::uiFileListBoxOutlineColour, "0xff000000" },
        { Ids::uiFileListBoxVScrollBgColour, "0xffffffff" },
        { Ids::uiFileListBoxVScrollThumbColour, "0xffababab" },
        { Ids::uiFileListBoxVScrollTrackColour, "0xffff0000" },
        { Ids::uiFileListBoxHScrollBgColour, "0xffffffff" },
        { Ids::uiFileListBoxHScrollThumbColour, "0xffababab" },
        { Ids::uiFileListBoxHScrollTrackColour, "0xffff0000" },
        { Ids::uiFileListOpenButtonVisible, true },
        { Ids::uiFileListFileClicked, noneText },
        { Ids::uiFileListFileDoubleClicked, noneText },
        { Ids::uiFileListCurrentRoot, root.getFullPathName() }
    };

    // The property handler uses the tree component without a null check, so the tree has to be
    // made before the properties are set.
    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    tree->setLookAndFeel (&lookAndFeel);
    // Setting the size calls resized(), which needs the tree as well, so this also has to come
    // after its creation.
    setSize (128, 256);
}

ZarvoFileListBox::~ZarvoFileListBox()
{
    // Listeners go first, so that no property change or click reaches the box while its members
    // are being destroyed.
    getObjectTree().removeListener (this);
    tree->removeListener (this);
    // The tree only points to the look, which is a member of this box, so the pointer is cleared
    // while both still exist.
    tree->setLookAndFeel (nullptr);
}

void ZarvoFileListBox::setComponentValue (double newValue, bool)
{
    // The index counts the selected rows, not all rows: 1.9 is cut to 1 and means the second
    // selected file.
    tree->setSelectedFile (tree->getSelectedFile ((int) newValue));
}

double ZarvoFileListBox::getComponentValue() const
{
    return 1.0;
}

int ZarvoFileListBox::getComponentMidiValue() const
{
    return 1;
}

double ZarvoFileListBox::getComponentMaxValue() const
{
    // The count covers folders as well as files and can still grow while the thread is scanning.
    return directoryList->getNumFiles();
}

juce::String ZarvoFileListBox::getComponentText() const
{
    return tree->getNumSelectedFiles() > 0 ? tree->getSelectedFile (0).getFullPathName() : juce::String();
}

void ZarvoFileListBox::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoFileListBox::resized()
{
    ZarvoComponent::resized();
    tree->setBounds (getUsableRect());
    // Setting the tree's bounds can run its own layout, which spreads the viewport over the whole
    // tree, so the inset has to be applied afterwards.
    placeViewport();
}

void ZarvoFileListBox::placeViewport()
{
    // The tree's own layout gives the viewport all of it; the outline is kept clear of it.
    const auto outline = juce::jmax (0, (int) getProperty (Ids::uiFileListBoxOutline));
    // With an outline of 3, a tree of 128 by 256 gets a viewport of 122 by 250 at (3, 3). A
    // negative outline counts as 0, as it would otherwise push the viewport beyond the tree.
    tree->getViewport()->setBounds (tree->getLocalBounds().reduced (outline));
    tree->repaint();
}

void ZarvoFileListBox::fileClicked (const juce::File& file, const juce::MouseEvent&)
{
    runFileCallback (fileClickedCallback, file);
}

void ZarvoFileListBox::fileDoubleClicked (const juce::File& file)
{
    runFileCallback (fileDoubleClickedCallback, file);
}

void ZarvoFileListBox::selectionChanged()
{
}

void ZarvoFileListBox::browserRootChanged (const juce::File&)
{
}

void ZarvoFileListBox::runFileCallback (FileCallback callback, const juce::File& file)
{
    // The slots hold weak references, so a method that has been deleted reads as null here and the
    // click does nothing.
    auto* method = fileCallbacks[(size_t) callback].get();

    if (method == nullptr || ! method->isValid())
        return;

    if (auto* methodManager = getOwnerPanel().getMethodManager())
        methodManager->call (*method, &getOwner(), file);
}

void ZarvoFileListBox::showFolder (const juce::String& rootText)
{
    // A relative path such as "samples" has no fixed base here, so the user's documents folder is
    // shown in its place.
    const auto folder = juce::File::isAbsolutePath (rootText) ? juce::File (rootText)
                                                              : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    // An unreadable folder is only logged. It still becomes the list's folder, so the box does not
    // go on showing the entries of the previous one.
    if (! folder.isDirectory() || ! folder.hasReadAccess())
        ZarvoLog::logToGlobal ("ZarvoFileListBox: the folder " + folder.getFullPathName() + " cannot be read, so "
                                   + getOwner().getName() + " shows no entries", LogWarn);

    directoryList->setDirectory (folder, true, true);
    // The tree builds its root item from the list's folder, so the refresh has to follow the
    // change of folder.
    tree->refresh();
}

void ZarvoFileListBox::applyScrollBarColours()
{
    const auto& settings = getObjectTree();
    auto* viewport = tree->getViewport();

    auto& vertical = viewport->getVerticalScrollBar();
    vertical.setColour (juce::ScrollBar::backgroundColourId, colourFromProperty (settings, Ids::uiFileListBoxVScrollBgColour));
    vertical.setColour (juce::ScrollBar::thumbColourId, colourFromProperty (settings, Ids::uiFileListBoxVScrollThumbColour));
    vertical.setColour (juce::ScrollBar::trackColourId, colourFromProperty (settings, Ids::uiFileListBoxVScrollTrackColour));

    auto& horizontal = viewport->getHorizontalScrollBar();
    horizontal.setColour (juce::ScrollBar::backgroundColourId, colourFromProperty (settings, Ids::uiFileListBoxHScrollBgColour));
    horizontal.setColour (juce::ScrollBar::thumbColourId, colourFromProperty (settings, Ids::uiFileListBoxHScrollThumbColour));
    horizontal.setColour (juce::ScrollBar::trackColourId, colourFromProperty (settings, Ids::uiFileListBoxHScrollTrackColour));
}

void ZarvoFileListBox::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    // A ValueTree listener also hears about changes in child trees; those are dropped here and do
    // not reach the base either.
    if (changedTree != getObjectTree())
        return;

    const auto text = changedTree[property].toString();

    if (property == Ids::uiFileListFileClicked || property == Ids::uiFileListFileDoubleClicked)
    {
        bindLuaMethod (fileCallbacks[property == Ids::uiFileListFileClicked ? fileClickedCallback : fileDoubleClickedCallback], text);
    }
    else if (property == Ids::uiFileListBoxBgColour)
    {
        // The tree's paint reads this property directly; setting the colour id is what makes the
        // TreeView repaint. The two text colours below work the same way with the row drawing.
        tree->setColour (juce::TreeView::backgroundColourId, colourFromProperty (changedTree, property));
    }
    else if (property == Ids::uiFileListLineColour)
    {
        tree->setColour (juce::TreeView::linesColourId, colourFromProperty (changedTree, property));
    }
    else if (property == Ids::uiFileListIndentSize)
    {
        tree->setIndentSize ((int) changedTree[property]);
    }
    else if (property == Ids::uiFileListBoxOutline)
    {
        // The viewport is moved here too because the resized() at the end is skipped during a
        // restore.
        placeViewport();
    }
    else if (property == Ids::uiFileListBoxOutlineColour)
    {
        tree->repaint();
    }
    else if (isScrollBarColour (property))
    {
        applyScrollBarColours();
    }
    else if (property == Ids::uiFileListFont)
    {
        // Set again, the look makes the tree draw its rows anew.
        tree->setLookAndFeel (nullptr);
        // JUCE ignores a look that is already set, so without the null step before it this call
        // would change nothing.
        tree->setLookAndFeel (&lookAndFeel);
    }
    else if (property == Ids::uiFileListTextColour)
    {
        tree->setColour (juce::DirectoryContentsDisplayComponent::textColourId, colourFromProperty (changedTree, property));
    }
    else if (property == Ids::uiFileListHighlightTextColour)
    {
        tree->setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, colourFromProperty (changedTree, property));
    }
    else if (property == Ids::uiFileListOpenButtonVisible)
    {
        tree->setOpenCloseButtonsVisible ((bool) changedTree[property]);
    }
    else if (property == Ids::uiFileListCurrentRoot)
    {
        showFolder (text);
    }
    else
    {
        // Properties not handled above belong to the base, and the early return leaves out the
        // layout below for them.
        ZarvoComponent::valueTreePropertyChanged (changedTree, property);
        return;
    }

    if (! isRestoringState())
        resized();
}

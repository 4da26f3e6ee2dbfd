#pragma once

#include "Components/Base/ZarvoComponent.h"

#include <array>
#include <memory>

class ZarvoFileListBox;
class ZarvoLuaMethod;

/** The tree of a file list box: draws the box's background inside its outline under the rows. */
class ZarvoFileTreeComponent final : public juce::FileTreeComponent
{
public:
    /** Shows the list's folder for the box, which outlives the tree. */
    ZarvoFileTreeComponent (juce::DirectoryContentsList& list, ZarvoFileListBox& ownerBox);

    void paint (juce::Graphics& g) override;

private:
    ZarvoFileListBox& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFileTreeComponent)
};

/** The look of a file list box's rows, in the box's fonts and colours. */
class ZarvoFileListBoxLF final : public juce::LookAndFeel_V2
{
public:
    explicit ZarvoFileListBoxLF (ZarvoFileListBox& ownerBox) : owner (ownerBox) {}

    /** Draws the icon and name of a row; rows of files in a tree wider than 450 pixels also show
        their size and date. */
    void drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex, juce::DirectoryContentsDisplayComponent& display) override;

private:
    ZarvoFileListBox& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFileListBoxLF)
};

/** A folder of the file system as an expandable tree of its folders and files
    (`uiFileListBox`), read by a thread of its own ("ZARVO FILE LIST BOX THREAD"). Clicks and
    double clicks on entries run the Lua methods named by its properties with the modulator and
    the entry's file. It never changes its modulator: its value is always 1. Message thread only;
    closing it waits for a scan under way to stop.
*/
class ZarvoFileListBox final : public ZarvoComponent,
                               public juce::FileBrowserListener
{
public:
    /** Makes the box of a modulator with its defaults, showing the root of the file system that
        holds the home folder, 128 by 256; its thread starts scanning at once. */
    explicit ZarvoFileListBox (ZarvoModulator& owner);

    /** Stops listening to the tree, then deletes the tree, the list (ending its scan) and the thread. */
    ~ZarvoFileListBox() override;

    /** Selects the tree's index-th selected file (the value truncated); the modulator is never changed. */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns 1. */
    double getComponentValue() const override;

    /** Returns 1. */
    int getComponentMidiValue() const override;

    /** Returns the number of entries of the folder shown. */
    double getComponentMaxValue() const override;

    /** Returns the full path of the first selected file, empty when none is. */
    juce::String getComponentText() const override;

    /** The box keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the tree. */
    ZarvoFileTreeComponent& getTree() noexcept                      { return *tree; }

    /** Returns the list of the folder shown. */
    juce::DirectoryContentsList& getDirectoryList() noexcept        { return *directoryList; }

    /** Runs the base layout, then places the tree in the usable area and its viewport inside the outline. */
    void resized() override;

    /** Runs the file-clicked method with the modulator and the file. */
    void fileClicked (const juce::File& file, const juce::MouseEvent& event) override;

    /** Runs the file-double-clicked method with the modulator and the file. */
    void fileDoubleClicked (const juce::File& file) override;

    /** Nothing: a selection reaches scripts through the click methods. */
    void selectionChanged() override;

    /** Nothing: the root is the box's property. */
    void browserRootChanged (const juce::File& newRoot) override;

    /** Handles the box's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    enum FileCallback
    {
        fileClickedCallback,
        fileDoubleClickedCallback,
        numFileCallbacks
    };

    void runFileCallback (FileCallback callback, const juce::File& file);
    void showFolder (const juce::String& rootText);
    void placeViewport();
    void applyScrollBarColours();

    // Declared so that the tree goes first, then the list, the look and the thread.
    juce::TimeSliceThread thread { "ZARVO FILE LIST BOX THREAD" };
    ZarvoFileListBoxLF lookAndFeel { *this };
    std::array<juce::WeakReference<ZarvoLuaMethod>, numFileCallbacks> fileCallbacks;
    std::unique_ptr<juce::DirectoryContentsList> directoryList;
    std::unique_ptr<ZarvoFileTreeComponent> tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFileListBox)
};

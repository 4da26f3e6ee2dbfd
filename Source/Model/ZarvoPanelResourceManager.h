#pragma once

#include "Model/ZarvoPanelResource.h"
#include "Model/ZarvoUserInterface.h"

struct lua_State;

/** The resources of one panel: the files of its resource folder (named by `panelUID`) with a
    `resource` tree each in its `panelResources` tree. Files enter by adding, by importing an export
    list and from the source files a saved panel names. Message thread.
*/
class ZarvoPanelResourceManager final
{
public:
    /** What the manager needs of its panel. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** The folder for the panel's resource files; an invalid file when there is none. */
        virtual juce::File getResourceStorageDirectory() const = 0;

        /** The "resources" folder beside the panel file, the base of relative source files. */
        virtual juce::File getResourcesDirectory() const = 0;

        /** The manager setting `zarvoOverwriteResources`. */
        virtual bool getOverwriteResources() const = 0;

        /** The panel's `panelShowDialogs`. */
        virtual bool getShowDialogs() const = 0;

        /** The audio formats that resources are read with. */
        virtual juce::AudioFormatManager& getAudioFormatManager() = 0;

        /** A resource was added or removed. */
        virtual void resourcesChanged() = 0;

        /** The windows through which the user is asked: whether to delete an old resource
            folder, to agree to a licence, and warnings. */
        virtual const ZarvoUserInterface::Dialogs& getDialogs() const = 0;
    };

    explicit ZarvoPanelResourceManager (Owner& owner);
    ~ZarvoPanelResourceManager();

    /** The panel's `panelUID` changed: moves to the new folder. */
    void resourceDirectoryChanged();

    /** Moves to the panel's current resource folder, carrying the files of the old folder over,
        and loads the folder's files. */
    void updateResourceDirectory();

    /** Copies a file into the folder and adds it; an empty name takes the file's name. */
    juce::Result addResource (const juce::File& sourceFile, const juce::String& name);

    /** Writes the data of an export-list entry into the folder and adds it. */
    juce::Result importResource (const juce::ValueTree& entry);

    /** Imports an export list, asking to agree to its licence. */
    juce::Result restoreResources (const juce::ValueTree& exportList);

    /** Adds the resources a saved `panelResources` tree names and that are missing, from their
        source files inside the panel resources folder. */
    void restoreFromSourceFiles (const juce::ValueTree& savedResources);

    /** Copies each saved `resourceSourceFile` onto the resource of the same name; returns the
        number of saved entries. */
    int restoreState (const juce::ValueTree& savedResources);

    /** Deletes a resource and its file. */
    juce::Result removeResource (int index);

    /** Deletes a resource and its file. */
    juce::Result removeResource (ZarvoPanelResource* resource);

    /** Returns the number of resources. */
    int getNumResources() const noexcept                         { return resources.size(); }

    /** Returns the resource at an index, or null. */
    ZarvoPanelResource* getResource (int index) const noexcept   { return resources[index]; }

    /** Returns the first resource of exactly that name, or null. */
    ZarvoPanelResource* getResource (const juce::String& name);

    /** Returns the index of the first resource of that name, -1 when none. */
    int getResourceIndex (const juce::String& name) const;

    /** Returns the named resource's image, or the null image. */
    juce::Image getResourceAsImage (const juce::String& name);

    /** Returns the named resource's font, or the default font. */
    juce::Font getResourceAsFont (const juce::String& name);

    /** Returns the resources in order. */
    juce::Array<ZarvoPanelResource*> getResources() const;

    /** Returns the `panelResources` tree. */
    juce::ValueTree& getTree() noexcept                          { return tree; }

    /** Returns the current resource folder, an invalid file when there is none. */
    const juce::File& getResourceDirectory() const noexcept      { return resourceDirectory; }

    /** Returns the type of a file: image, audio, font by extension, XML, text by extension, data. */
    ZarvoPanelResourceType getResourceType (const juce::File& file);

    /** Returns the owning panel. */
    Owner& getOwner() const noexcept                             { return owner; }

    /** Returns the export list of the resources whose files exist, in order. */
    juce::ValueTree createExportList();

    /** Registers the Lua class "ZarvoPanelResourceManager"; getResource takes an index from 0 or a name. */
    static void wrapForLua (lua_State* state);

private:
    void carryFilesOver (const juce::File& from, const juce::File& to, bool& allCopied) const;

    Owner& owner;
    juce::WeakReference<ZarvoPanelResource> lastFound;
    juce::File resourceDirectory;
    juce::OwnedArray<ZarvoPanelResource> resources;
    juce::ValueTree tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelResourceManager)
};

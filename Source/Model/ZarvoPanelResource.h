#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZarvoPanelResourceManager;
struct lua_State;

/** The kinds of panel resource. */
enum ZarvoPanelResourceType
{
    ResourceImage = 0,
    ResourceAudio = 1,
    ResourceText = 2,
    ResourceXml = 3,
    ResourceFont = 4,
    ResourceData = 5
};

/** One file of a panel's resource folder with its `resource` tree; components, fonts and scripts
    read it as an image, text, font, XML, audio or raw data.
*/
class ZarvoPanelResource final
{
public:
    /** Makes the resource of a file in the resource folder, added from the source file; an empty
        name takes the source file's name without extension. Loads it at once. */
    ZarvoPanelResource (ZarvoPanelResourceManager& manager, const juce::File& file, const juce::File& sourceFile,
                        const juce::String& name);

    ~ZarvoPanelResource();

    /** Returns the resource's name. */
    const juce::String& getName() const noexcept                 { return name; }

    /** Returns the file in the resource folder. */
    const juce::File& getFile() const noexcept                   { return file; }

    /** Returns the type decided when the resource was made. */
    ZarvoPanelResourceType getType() const noexcept              { return type; }

    /** Returns "Image", "Audio", "Text", "Xml", "Font" or "Data". */
    juce::String getTypeDescription() const;

    /** Returns the `resource` tree. */
    juce::ValueTree& getTree() noexcept                          { return tree; }

    /** Returns the file's current size in bytes, 0 when it is missing. */
    juce::int64 getSize() const;

    /** Returns `resourceHash`. */
    juce::int64 getHashCode() const;

    /** Refreshes hash, load time and size; a Data resource reads its bytes the first time. */
    void load();

    /** Loads unless loaded. */
    void loadIfNeeded();

    /** Returns the picture, from the framework's image cache keyed by `resourceHash`. */
    juce::Image asImage() const;

    /** Returns the file's content as text. */
    juce::String asText() const;

    /** Returns a font of a typeface built from the file's bytes. */
    juce::Font asFont() const;

    /** Returns a new element parsed from the file, or null (and a log line saying why). */
    std::unique_ptr<juce::XmlElement> asXml() const;

    /** Reads an XML file as every XML text from outside is read (the panel file's checks of its
        structure, then ZarvoXmlText::parse); returns null when it is no XML, or XML that the
        framework's reader cannot take safely, with the reason in `reason`. */
    static std::unique_ptr<juce::XmlElement> readXml (const juce::File& file, juce::String& reason);

    /** Returns a new reader of the file owned by the resource (valid until the next call), or null. */
    juce::AudioFormatReader* asAudioFormat();

    /** Returns the bytes held in memory (a Data resource's, or those read for an export entry). */
    const juce::MemoryBlock& asData();

    /** Returns `resourceSourceFile` as a file: absolute, or below the panel resources folder. */
    juce::File getSourceFile() const;

    /** Stores the source file, relative to the panel resources folder when inside it. */
    void setSourceFile (const juce::File& sourceFile);

    /** Copies the source file over the resource file and loads again when that works; true always. */
    bool reloadFromSourceFile();

    /** Returns the entry of an export list: the tree with `resourceData`, or an invalid tree when
        the file is missing. */
    juce::ValueTree createExportEntry();

    /** The description of a type; any value outside 0 to 4 is "Data". */
    static juce::String getTypeDescription (int type);

    /** Registers the Lua class "ZarvoPanelResource"; asXml hands its element to Lua, which deletes it. */
    static void wrapForLua (lua_State* state);

private:
    ZarvoPanelResourceManager& manager;
    juce::ValueTree tree;
    juce::MemoryBlock data;
    juce::String name;
    juce::File file;
    bool loaded = false;
    std::unique_ptr<juce::AudioFormatReader> audioReader;
    ZarvoPanelResourceType type;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZarvoPanelResource)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelResource)
};

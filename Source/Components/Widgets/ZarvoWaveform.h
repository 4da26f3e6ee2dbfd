#pragma once

#include "Components/Base/ZarvoComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>

class ZarvoLuaMethod;

/** A display of audio as a waveform thumbnail (`uiWaveform`). The audio comes from a file (from
    its menu, a drop or a script), from a script's reader, or from blocks a script feeds in, which
    it keeps in a buffer of its own that "Save to file" writes. It has no value of its own. Three
    Lua methods named by its properties hear of thumbnail changes, source changes and dropped
    files. Message thread only.
*/
class ZarvoWaveform final : public ZarvoComponent,
                            public juce::FileDragAndDropTarget
{
public:
    /** The most channels of the stored buffer. */
    static constexpr int maxChannels = 64;

    /** The most samples, over all channels, of the stored buffer and of a source given by a
        reader or by blocks (128 MB of floats). */
    static constexpr juce::int64 maxSamples = (juce::int64) 1 << 25;

    /** The most thumbnail samples, over all channels, of a file's picture (128 MB): a file whose
        length asks for more is refused until the resolution is coarser. */
    static constexpr juce::int64 maxThumbnailSamples = (juce::int64) 1 << 26;

    /** The menu items of getCustomPopupMenu. */
    enum MenuItem
    {
        loadFromFileItem = 4096,
        editShapeItem = 4097,
        saveToFileItem = 4098
    };

    /** Makes the waveform of a modulator with its defaults, 256 by 128, with an empty thumbnail. */
    explicit ZarvoWaveform (ZarvoModulator& owner);

    /** Stops listening to the thumbnail and the tree. */
    ~ZarvoWaveform() override;

    /** Does nothing: the waveform has no value. */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns 1. */
    double getComponentValue() const override;

    /** Returns 1. */
    int getComponentMidiValue() const override;

    /** Returns the thumbnail's approximate peak, rounded. */
    double getComponentMaxValue() const override;

    /** Returns the full path of the current file, empty when there is none. */
    juce::String getComponentText() const override;

    /** The waveform keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns "Load from file" (or "Stop loading" while loading), "Edit shape" and "Save to file". */
    juce::PopupMenu getCustomPopupMenu (const juce::MouseEvent& event) override;

    /** Runs a menu item; its file choosers and messages go through the manager's dialogs. */
    void handleCustomPopupMenu (int itemId) override;

    //==============================================================================
    /** Shows the audio of the reader under the hash code. The reader stays its owner's: the
        thumbnail reads a copy of its samples, kept by the waveform. Fails, changing nothing, for a
        reader beyond the size limits or one that cannot be read. */
    juce::Result setReader (juce::AudioFormatReader& reader, juce::int64 hashCode);

    /** Starts a new source of the channels, rate and length that addBlock fills: the current file
        is emptied, the stored buffer sized to the length and the thumbnail reset. Fails, changing
        nothing, for sizes beyond the limits or a rate that is not above 0. */
    juce::Result reset (int numChannels, double sampleRate, double totalSamples);

    /** Appends the count of samples of the block from its offset to the stored buffer (which
        grows by that count) and gives them to the thumbnail at the sample number. Fails, changing
        nothing, when the offset and count leave the block or the source would pass the limits. */
    juce::Result addBlock (double sampleNumber, const juce::AudioBuffer<float>& block, int startOffset, int numSamples);

    /** Makes the file current and gives the thumbnail a reader of it; false when no format reads
        it or its picture would pass maxThumbnailSamples. */
    bool loadFromFile (const juce::File& file);

    /** Writes the stored buffer to the file in the format of its extension, 32 bits per sample,
        through a temporary file beside it: the file is replaced only once the whole audio is written. */
    juce::Result saveToFile (const juce::File& file);

    /** Sets every sample of the stored buffer to 0 (its size stays) and clears the thumbnail. */
    void clear();

    /** Returns the file last given to loadFromFile; empty after reset. */
    const juce::File& getCurrentFile() const noexcept               { return currentFile; }

    /** Returns the stored buffer. */
    juce::AudioBuffer<float>& getCurrentAudioBuffer() noexcept      { return storedBuffer; }

    /** Returns the thumbnail. */
    juce::AudioThumbnail& getThumbnail() noexcept                   { return *thumbnail; }

    //==============================================================================
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    /** Hands the files to the dropped-files method; without one, loads a single dropped file. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Does nothing, so the base's Lua mouse-down method does not run. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Runs the thumbnail-changed method for the thumbnail's messages, then the base's handling. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Handles the waveform's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    enum Callback
    {
        thumbnailChangedCallback,
        sourceChangedCallback,
        filesDroppedCallback,
        numCallbacks
    };

    void makeThumbnail();
    ZarvoLuaMethod* getValidMethod (Callback callback) const;
    void runSourceChanged();
    void showWarning (const juce::String& message);
    juce::String getFilePatterns() const;

    // The thumbnail may read the reader's copy until it goes, so the copy is declared first.
    juce::AudioBuffer<float> readerSamples;
    std::unique_ptr<juce::AudioThumbnail> thumbnail;
    int samplesPerThumbnailSample = 1;
    juce::File currentFile;
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> storedBuffer { 1, 0 };
    double drawStart = 0.0, drawEnd = 1.0, verticalZoom = 1.0;
    std::array<juce::WeakReference<ZarvoLuaMethod>, numCallbacks> callbacks;
    juce::StringPairArray metadata { false };
    int qualityIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoWaveform)
};

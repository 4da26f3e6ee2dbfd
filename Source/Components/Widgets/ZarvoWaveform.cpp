/*
 * Draws audio as a waveform through a framework thumbnail and reports changes to Lua methods named
 * in the property tree. Audio reaches the thumbnail from a file, from a reader whose samples are
 * copied first, or block by block after reset. The blocks are also gathered in storedBuffer, which
 * is what saveToFile writes. Sizes are checked before memory is taken for them, and a refusal
 * comes back as a failed result or a log line. A change of the thumbnail's resolution replaces the
 * thumbnail and silences the stored samples, so the audio has to be supplied again.
 */
#include "Components/Widgets/ZarvoWaveform.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoUtilities.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::String noneText ("-- None");

// Pairs a callback row of the tree with its slot in callbacks, so that valueTreePropertyChanged
// binds them all through one search.
struct CallbackProperty
{
    // Held by reference, so the identifier must outlive the static table built from these.
    const juce::Identifier& property;
    int callback;
};

/** True when a source of the channels and samples per channel stays inside the limits. */
bool fitsLimits (int numChannels, double samplesPerChannel)
{
    // The product is taken in double, so a huge length cannot overflow before it is compared. A
    // NaN length fails the test against 0 and an infinite one the test against maxSamples, so both
    // are refused, while a length of 0 passes. Callers cast the length to int only after this
    // check.
    return numChannels >= 1 && numChannels <= ZarvoWaveform::maxChannels && samplesPerChannel >= 0.0
           && samplesPerChannel * numChannels <= (double) ZarvoWaveform::maxSamples;
}

// One text for the refusals of setReader, reset and addBlock, built from the constants that
// fitsLimits tests, so the messages follow a change of the limits.
juce::String describeLimits()
{
    return "1 to " + juce::String (ZarvoWaveform::maxChannels) + " channels and at most "
           + juce::String (ZarvoWaveform::maxSamples) + " samples over all of them";
}
} // namespace

ZarvoWaveform::ZarvoWaveform (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    // Other methods use the thumbnail without a null check, so it is made before anything else
    // here, and makeThumbnail replaces it without leaving it empty.
    makeThumbnail();

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiWaveformColour, "0xff000000" },
        { Ids::uiWaveformBackgroundColour1, "0x79ffffff" },
        { Ids::uiWaveformBackgroundColour2, "0x79a0a0a0" },
        { Ids::uiWaveformOutlineColour, "0xff000000" },
        { Ids::uiWaveformOutlineThickness, 1 },
        { Ids::uiWaveformSourceSamplesPerThumbnailSample, 1 },
        { Ids::uiWaveFormVeritcalZoomFactor, 1.0 },
        { Ids::uiWaveFormDrawSecondsStart, 0.0 },
        { Ids::uiWaveFormDrawSecondsEnd, 1.0 },
        { Ids::uiWaveFormThumbnailChangedCallback, noneText },
        { Ids::uiWaveFormSourceChangedCallback, noneText },
        { Ids::uiWaveFormFilesDroppedCallback, noneText }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (256, 128);
}

ZarvoWaveform::~ZarvoWaveform()
{
    // The tree and the thumbnail both hold a pointer to this component, so it is taken off their
    // lists before its members go.
    getObjectTree().removeListener (this);
    thumbnail->removeChangeListener (this);
}

void ZarvoWaveform::makeThumbnail()
{
    // The old thumbnail is about to be destroyed by the assignment below; the listener moves from
    // it to the new one, so changes are heard from the current thumbnail.
    if (thumbnail != nullptr)
        thumbnail->removeChangeListener (this);

    auto& manager = getOwnerPanel().getOwner();
    // The framework takes the resolution in the constructor alone, which is why a new resolution
    // needs a new thumbnail. The new one starts without a source.
    thumbnail = std::make_unique<juce::AudioThumbnail> (samplesPerThumbnailSample, manager.getAudioFormatManager(),
                                                        manager.getAudioThumbnailCache());
    thumbnail->addChangeListener (this);
}

// A waveform has no value to set: the call is ignored, and the value getters return a constant 1.
void ZarvoWaveform::setComponentValue (double, bool)
{
}

double ZarvoWaveform::getComponentValue() const
{
    return 1.0;
}

int ZarvoWaveform::getComponentMidiValue() const
{
    return 1;
}

double ZarvoWaveform::getComponentMaxValue() const
{
    // Rounded to a whole number, so a peak of 0.4 gives 0 and one of 0.8 gives 1.
    return juce::roundToInt (thumbnail->getApproximatePeak());
}

juce::String ZarvoWaveform::getComponentText() const
{
    return currentFile.getFullPathName();
}

void ZarvoWaveform::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

juce::PopupMenu ZarvoWaveform::getCustomPopupMenu (const juce::MouseEvent&)
{
    // While a file is still being read in the background, the first item stops the reading and the
    // other two are disabled.
    const auto loaded = thumbnail->isFullyLoaded();
    juce::PopupMenu menu;
    menu.addSectionHeader ("Waveform");
    menu.addItem (loadFromFileItem, loaded ? "Load from file" : "Stop loading");
    menu.addItem (editShapeItem, "Edit shape", loaded);
    menu.addItem (saveToFileItem, "Save to file", loaded);
    return menu;
}

void ZarvoWaveform::handleCustomPopupMenu (int itemId)
{
    auto& manager = getOwnerPanel().getOwner();
    const auto& dialogs = manager.getUserInterface().getDialogs();

    if (itemId == loadFromFileItem)
    {
        // Asked again here because loading may have ended while the menu was open; the item then
        // acts on the present state, whichever text it showed. Clearing the thumbnail ends the
        // reading.
        if (! thumbnail->isFullyLoaded())
        {
            thumbnail->clear();
            return;
        }

        ZarvoUserInterface::FileChooserRequest request;
        request.title = "Load a file";
        request.initialFileOrDirectory = currentFile.getParentDirectory();
        request.filePatterns = getFilePatterns();
        request.useNativeDialog = (bool) manager.getProperty (Ids::zarvoNativeFileDialogs);
        const auto chosen = dialogs.chooseFiles (request);

        if (! chosen.isEmpty())
            loadFromFile (chosen.getFirst());
    }
    else if (itemId == editShapeItem)
    {
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "WARNING", "Not implemented yet :(");
    }
    else if (itemId == saveToFileItem)
    {
        ZarvoUserInterface::FileChooserRequest request;
        request.mode = ZarvoUserInterface::FileChooserMode::saveFile;
        request.title = "Save to an audio file";
        request.initialFileOrDirectory = currentFile.getParentDirectory();
        request.filePatterns = getFilePatterns();
        const auto chosen = dialogs.chooseFiles (request);

        // An empty list means that no file was chosen, which is not worth a warning.
        if (chosen.isEmpty())
            return;

        const auto result = saveToFile (chosen.getFirst());

        if (result.failed())
            showWarning (result.getErrorMessage());
    }
}

juce::String ZarvoWaveform::getFilePatterns() const
{
    return getOwnerPanel().getOwner().getAudioFormatManager().getWildcardForAllFormats();
}

void ZarvoWaveform::showWarning (const juce::String& message)
{
    // The log gets every warning, even when the panel has its dialogs switched off.
    ZarvoLog::logToGlobal ("ZarvoWaveform: " + message, LogWarn);

    if (getOwnerPanel().getShowDialogs())
        getOwnerPanel().getOwner().getUserInterface().getDialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "WARNING", message);
}

//==============================================================================
juce::Result ZarvoWaveform::setReader (juce::AudioFormatReader& reader, juce::int64 hashCode)
{
    const auto channels = (int) reader.numChannels;
    const auto length = reader.lengthInSamples;

    // Written as a negated comparison so that a NaN sample rate is refused along with 0 and
    // negative ones. The size is checked before the buffer below is allocated from it.
    if (! fitsLimits (channels, (double) length) || ! (reader.sampleRate > 0.0))
        return juce::Result::fail ("setReader: the reader's audio must have " + describeLimits() + " and a sample rate above 0");

    juce::AudioBuffer<float> samples (channels, (int) length);

    // The samples are read into a local buffer first, so a failed read leaves the thumbnail and
    // its present source untouched.
    if (! reader.read (&samples, 0, (int) length, 0, true, true))
        return juce::Result::fail ("setReader: the reader's audio could not be read");

    // Clearing ends the thumbnail's reading of the copy it had before.
    thumbnail->clear();
    readerSamples = std::move (samples);
    // The thumbnail keeps a pointer to the buffer and does not own it. The samples therefore live
    // in a member, which must not be changed or resized while the thumbnail may read it.
    thumbnail->setSource (&readerSamples, reader.sampleRate, hashCode);
    repaint();
    return juce::Result::ok();
}

juce::Result ZarvoWaveform::reset (int numChannels, double newSampleRate, double totalSamples)
{
    if (! fitsLimits (numChannels, totalSamples) || ! (newSampleRate > 0.0) || ! std::isfinite (newSampleRate))
        return juce::Result::fail ("reset: a source must have " + describeLimits() + " and a sample rate above 0");

    // From here getComponentText returns an empty path until another file is loaded.
    currentFile = juce::File();
    sampleRate = newSampleRate;
    storedBuffer.setSize (numChannels, (int) totalSamples);
    // A resized buffer holds undefined samples where it is not told to keep or clear them, so the
    // new source is silenced explicitly.
    storedBuffer.clear();
    thumbnail->reset (numChannels, sampleRate, (juce::int64) totalSamples);
    // Called last, so the Lua method finds the buffer, the rate and the thumbnail already set for
    // the new source.
    runSourceChanged();
    return juce::Result::ok();
}

juce::Result ZarvoWaveform::addBlock (double sampleNumber, const juce::AudioBuffer<float>& block, int startOffset, int numSamples)
{
    // The test subtracts instead of adding offset and count, which could overflow. With a block of
    // 128 samples, 50 samples may start at offset 78 at the latest; offset 100 is refused.
    if (startOffset < 0 || numSamples < 0 || startOffset > block.getNumSamples() - numSamples)
        return juce::Result::fail ("addBlock: " + juce::String (numSamples) + " samples from offset " + juce::String (startOffset)
                                   + " are not inside a block of " + juce::String (block.getNumSamples()) + " samples");

    const auto held = storedBuffer.getNumSamples();
    // A source that holds samples does not lose channels: a mono block of 50 added to 100 stereo
    // samples gives 2 channels of 150, the new part of the second silent. An empty buffer takes
    // the block's channel count, whatever reset gave it.
    const auto channels = held > 0 ? juce::jmax (storedBuffer.getNumChannels(), block.getNumChannels()) : block.getNumChannels();

    // Two lengths are checked, that of the grown buffer and the end of the block at its position
    // in the thumbnail, since sampleNumber need not equal the number of samples held. A NaN
    // position is refused too.
    if (! (sampleNumber >= 0.0) || ! fitsLimits (channels, (double) held + numSamples)
        || ! fitsLimits (channels, sampleNumber + numSamples))
        return juce::Result::fail ("addBlock: the source would pass " + describeLimits());

    // The buffer grows by what is copied, and keeps what it held.
    storedBuffer.setSize (channels, held + numSamples, true, true);

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        storedBuffer.copyFrom (channel, held, block, channel, startOffset, numSamples);

    thumbnail->addBlock ((juce::int64) sampleNumber, block, startOffset, numSamples);
    repaint();
    return juce::Result::ok();
}

bool ZarvoWaveform::loadFromFile (const juce::File& file)
{
    // The path is recorded and the source callback runs before the file is judged, so both also
    // happen for a file that is then refused. The Lua method runs before the thumbnail has the new
    // reader.
    currentFile = file;
    std::unique_ptr<juce::AudioFormatReader> reader (getOwnerPanel().getOwner().getAudioFormatManager().createReaderFor (file));
    runSourceChanged();

    if (reader == nullptr)
    {
        ZarvoLog::logToGlobal ("ZarvoWaveform: no audio format reads " + file.getFullPathName(), LogWarn);
        return false;
    }

    // The thumbnail makes its whole picture at once, as long as the file's header says.
    const auto thumbnailSamples = ((double) reader->lengthInSamples / samplesPerThumbnailSample + 1.0) * reader->numChannels;

    // A stereo file of 44100 samples at a resolution of 100 needs (441 + 1) × 2 = 884 thumbnail
    // samples. The channels are compared as unsigned, the type the reader reports them in.
    if (reader->numChannels > (unsigned int) maxChannels || thumbnailSamples > (double) maxThumbnailSamples)
    {
        ZarvoLog::logToGlobal ("ZarvoWaveform: " + file.getFullPathName() + " has " + juce::String (reader->numChannels)
                                   + " channels of " + juce::String (reader->lengthInSamples) + " samples; a picture holds "
                                   + juce::String (maxChannels) + " channels and " + juce::String (maxThumbnailSamples)
                                   + " thumbnail samples over all of them", LogWarn);
        return false;
    }

    // The thumbnail takes ownership of the reader and goes on reading after this returns, so true
    // means that loading began. The random hash gives each load its own key in the thumbnail
    // cache, so a file changed on disk is not shown from an earlier picture.
    thumbnail->setReader (reader.release(), juce::Random::getSystemRandom().nextInt64());
    repaint();
    return true;
}

juce::Result ZarvoWaveform::saveToFile (const juce::File& file)
{
    auto* format = getOwnerPanel().getOwner().getAudioFormatManager().findFormatForFileExtension (file.getFileExtension());

    if (format == nullptr)
        return juce::Result::fail ("Can't find AudioFormat for the file: " + file.getFullPathName());

    // A thumbnail of more channels than the buffer holds writes the buffer's.
    const auto channels = juce::jmin (thumbnail->getNumChannels(), storedBuffer.getNumChannels());
    // The audio is encoded in memory and the file is replaced at the end, so a missing writer or a
    // failed encoding leaves an existing file as it was. The block is declared before the stream
    // and writer that fill it, so it outlives them.
    juce::MemoryBlock data;
    auto stream = std::make_unique<juce::MemoryOutputStream> (data, false);

    // A format may make a writer of no channels, whose file holds no audio.
    std::unique_ptr<juce::AudioFormatWriter> writer (channels < 1 ? nullptr
                                                                   : format->createWriterFor (stream.get(), sampleRate, (unsigned int) channels,
                                                                                              32, metadata, qualityIndex));

    if (writer == nullptr)
        return juce::Result::fail ("Can't create AudioFormatWriter sampleRate=" + juce::String (sampleRate) + ", channels="
                                   + juce::String (channels) + ", bitsPerSample=32, qualityIndex=" + juce::String (qualityIndex));

    // A writer that was created owns the stream; when none is created, the stream stays ours. The
    // release must therefore follow the null check, or the stream would leak on failure.
    stream.release();
    const auto written = writer->writeFromAudioSampleBuffer (storedBuffer, 0, storedBuffer.getNumSamples());
    // Destroying the writer completes the file's header and closes the stream, which trims the
    // block to the bytes written. The data is complete only after this.
    writer.reset();

    if (! written || ! replaceFileContents (file, data))
        return juce::Result::fail ("The audio could not be written to " + file.getFullPathName());

    return juce::Result::ok();
}

void ZarvoWaveform::clear()
{
    // Clearing silences the samples but keeps the buffer's channels and length; reset is the way
    // to change its size.
    storedBuffer.clear();
    thumbnail->clear();
    repaint();
}

//==============================================================================
bool ZarvoWaveform::isInterestedInFileDrag (const juce::StringArray&)
{
    return true;
}

void ZarvoWaveform::filesDropped (const juce::StringArray& files, int x, int y)
{
    const auto& reference = callbacks[filesDroppedCallback];

    // With no method bound, a single dropped file is loaded and a drop of several is ignored. Once
    // a method is bound the drop belongs to it, so nothing is loaded even if that method is not
    // valid.
    if (reference.get() == nullptr)
    {
        if (files.size() == 1)
            loadFromFile (juce::File (files[0]));

        return;
    }

    if (auto* method = getValidMethod (filesDroppedCallback))
        if (auto* methodManager = getOwnerPanel().getMethodManager())
            methodManager->call (*method, files, x, y);
}

void ZarvoWaveform::fileDragEnter (const juce::StringArray&, int, int)
{
}

void ZarvoWaveform::fileDragExit (const juce::StringArray&)
{
}

void ZarvoWaveform::paint (juce::Graphics& g)
{
    const auto& tree = getObjectTree();
    const auto area = getUsableRect();
    const auto width = (float) area.getWidth();

    // Both points have the same x, so the gradient runs straight down from the first colour to the
    // second.
    g.setGradientFill (juce::ColourGradient (colourFromProperty (tree, Ids::uiWaveformBackgroundColour1), width / 2.0f, 0.0f,
                                             colourFromProperty (tree, Ids::uiWaveformBackgroundColour2), width / 2.0f, (float) area.getHeight(), false));
    g.fillRect (area);
    g.setColour (colourFromProperty (tree, Ids::uiWaveformOutlineColour));
    g.drawRect (area, (int) tree[Ids::uiWaveformOutlineThickness]);

    g.setColour (colourFromProperty (tree, Ids::uiWaveformColour));
    // A negative drawEnd stands for the end of the audio: with drawEnd at -1 and 12.5 seconds
    // loaded, the picture runs from drawStart to 12.5. The waveform is drawn last and covers the
    // outline where they meet.
    thumbnail->drawChannels (g, area, drawStart, drawEnd < 0.0 ? thumbnail->getTotalLength() : drawEnd, (float) verticalZoom);
}

void ZarvoWaveform::resized()
{
    ZarvoComponent::resized();
}

void ZarvoWaveform::mouseDown (const juce::MouseEvent&)
{
}

void ZarvoWaveform::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == thumbnail.get())
    {
        if (auto* method = getValidMethod (thumbnailChangedCallback))
            if (auto* methodManager = getOwnerPanel().getMethodManager())
                methodManager->call (*method, this);

        repaint();
    }

    // The base gets the change whatever its source, the thumbnail's included.
    ZarvoComponent::changeListenerCallback (source);
}

ZarvoLuaMethod* ZarvoWaveform::getValidMethod (Callback callback) const
{
    // Gives null both for a slot without a method and for a method that is not valid, so callers
    // skip either in the same way.
    auto* method = callbacks[(size_t) callback].get();
    return method != nullptr && method->isValid() ? method : nullptr;
}

void ZarvoWaveform::runSourceChanged()
{
    if (auto* method = getValidMethod (sourceChangedCallback))
        if (auto* methodManager = getOwnerPanel().getMethodManager())
            methodManager->call (*method, this);
}

void ZarvoWaveform::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree listener also hears changes of child trees, whose rows must not be taken for the
    // component's own.
    if (tree != getObjectTree())
        return;

    static const CallbackProperty callbackProperties[] {
        { Ids::uiWaveFormThumbnailChangedCallback, thumbnailChangedCallback },
        { Ids::uiWaveFormSourceChangedCallback, sourceChangedCallback },
        { Ids::uiWaveFormFilesDroppedCallback, filesDroppedCallback }
    };

    const auto callback = std::find_if (std::begin (callbackProperties), std::end (callbackProperties),
                                        [&property] (const auto& c) { return c.property == property; });

    if (callback != std::end (callbackProperties))
    {
        bindLuaMethod (callbacks[(size_t) callback->callback], tree[property].toString());
    }
    else if (property == Ids::uiWaveformSourceSamplesPerThumbnailSample)
    {
        const auto resolution = (int) tree[property];

        // The thumbnail divides by its resolution.
        if (resolution < 1)
        {
            ZarvoLog::logToGlobal ("ZarvoWaveform: a thumbnail resolution of " + tree[property].toString()
                                       + " is refused; it must be at least 1 source sample", LogWarn);
            // The previous resolution and thumbnail stay in use, and the base does not hear of the
            // refused row.
            return;
        }

        samplesPerThumbnailSample = resolution;
        // The resolution is stored first because makeThumbnail reads it. The new thumbnail has no
        // audio, and the stored samples are silenced to match it.
        makeThumbnail();
        thumbnail->clear();
        storedBuffer.clear();
        repaint();
    }
    else if (property == Ids::uiWaveFormDrawSecondsStart)
    {
        drawStart = (double) tree[property];
    }
    else if (property == Ids::uiWaveFormDrawSecondsEnd)
    {
        drawEnd = (double) tree[property];
    }
    else if (property == Ids::uiWaveFormVeritcalZoomFactor)
    {
        verticalZoom = (double) tree[property];
    }

    // Unlike a refused resolution, the rows handled above go on to the base as well.
    ZarvoComponent::valueTreePropertyChanged (tree, property);
}

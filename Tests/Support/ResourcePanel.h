/*
 * Gives the resource manager a panel to work for without a user or a window, and supplies small
 * files for it to load. The manager asks ResourcePanel for folders, settings and dialogs; the
 * dialogs answer at once from flags and keep or count what was asked. setUid switches the storage
 * folder and tells the manager. The write functions make picture, sound and text files, replace a
 * file already there, and return the file so that it can be passed straight on.
 */
#pragma once

#include "Model/ZarvoPanelResourceManager.h"

namespace ZarvoTest
{
/** A panel as the resource manager sees it: its `panelUID` names a folder below a data folder,
    relative source files live in "panel/resources", and the questions are answered by flags. */
class ResourcePanel final : public ZarvoPanelResourceManager::Owner
{
public:
    explicit ResourcePanel (const juce::File& root) : dataFolder (root.getChildFile ("data")), panelFolder (root.getChildFile ("panel"))
    {
        formats.registerBasicFormats();
        // The callbacks read the flags when they are asked, so a test can change deleteOldFolder
        // or agreeToLicence after construction.
        ZarvoUserInterface::Dialogs answers;
        answers.askOkCancel = [this] (const juce::String&, const juce::String&, const juce::String&, const juce::String&)
        {
            ++questions;
            return deleteOldFolder;
        };
        answers.askForText = [this] (const ZarvoUserInterface::TextInputRequest& request)
        {
            licences.add (request.initialText);
            // The text goes back unedited; only the second value varies, with agreeToLicence.
            return ZarvoUserInterface::TextInputAnswer { request.initialText, agreeToLicence };
        };
        answers.showMessage = [this] (juce::MessageBoxIconType, const juce::String&, const juce::String& text) { warnings.add (text); };
        userInterface.setDialogs (answers);
    }

    void setUid (const juce::String& newUid)
    {
        // The uid is set first because getResourceStorageDirectory builds its path from it; a
        // manager told earlier could still be given the old folder.
        uid = newUid;
        resources.resourceDirectoryChanged();
    }

    // With the root /t and the uid abc this is /t/data/abc. An empty uid gives an empty File,
    // because getChildFile with an empty name would give the data folder itself.
    juce::File getResourceStorageDirectory() const override  { return uid.isEmpty() ? juce::File() : dataFolder.getChildFile (uid); }
    juce::File getResourcesDirectory() const override        { return panelFolder.getChildFile ("resources"); }
    bool getOverwriteResources() const override              { return overwrite; }
    bool getShowDialogs() const override                     { return true; }
    juce::AudioFormatManager& getAudioFormatManager() override { return formats; }
    void resourcesChanged() override                         { ++changes; }
    const ZarvoUserInterface::Dialogs& getDialogs() const override  { return userInterface.getDialogs(); }

    ZarvoUserInterface userInterface;
    juce::File dataFolder, panelFolder;
    juce::String uid;
    bool overwrite = false, deleteOldFolder = true, agreeToLicence = true;
    int questions = 0, changes = 0;
    juce::StringArray licences, warnings;
    juce::AudioFormatManager formats;
    // Declared last, so the other members exist before the manager is built and outlive it. The
    // constructor body runs later still, so the formats and dialogs are filled in after the
    // manager's own construction.
    ZarvoPanelResourceManager resources { *this };
};

/** Writes a PNG picture with one red pixel at (1, 1). */
inline juce::File writePng (const juce::File& file, int width = 4, int height = 3)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    // Needs a picture of at least 2 by 2, since a pixel outside the image is ignored. The rest
    // stays transparent.
    image.setPixelAt (1, 1, juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

/** Writes the samples as a 16-bit WAV file at the rate. */
inline juce::File writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate = 44100.0)
{
    juce::MemoryBlock wav;
    {
        // The writer takes over the stream and deletes it. Its destructor completes the WAV
        // header, and the stream's trims the block to the bytes written, so this scope must end
        // before wav is saved.
        auto* out = new juce::MemoryOutputStream (wav, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (out, sampleRate, (unsigned int) samples.getNumChannels(), 16, {}, 0));
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }

    file.getParentDirectory().createDirectory();
    file.replaceWithData (wav.getData(), wav.getSize());
    return file;
}

/** Writes a mono 16-bit WAV file of silence. */
inline juce::File writeWav (const juce::File& file, int numSamples = 100)
{
    // An AudioBuffer starts with undefined samples, hence the clear. The default 100 samples last
    // about 2.3 ms at 44100 Hz.
    juce::AudioBuffer<float> samples (1, numSamples);
    samples.clear();
    return writeWav (file, samples);
}

/** Writes a text file, making its folder. */
inline juce::File writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    // JUCE writes line ends as CR LF by default, so "a\nb" becomes four bytes in the file.
    file.replaceWithText (text);
    return file;
}
} // namespace ZarvoTest

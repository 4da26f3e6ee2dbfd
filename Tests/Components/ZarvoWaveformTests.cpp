/*
 * Drives a waveform component by Lua, by its right-click menu and by dropped files, then checks
 * the outcome in snapshot pixels, Lua globals and saved files. Each test starts from the tree
 * built by waveformPanel and hosts it in a ComponentTestPanel or, for the menu and file chooser,
 * in a CanvasTestEditor. Script goes through runLua, where an empty result means success, and the
 * panel's callback methods leave traces in globals that luaGlobal reads back. Thumbnails and drops
 * need the message loop, so it has to run between an action and the check of its effect.
 */
#include "Components/Widgets/ZarvoWaveform.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Support/CanvasTestEditor.h"
#include "Support/ComponentTestPanel.h"
#include "Support/PanelLuaGlobals.h"
#include "Support/ResourcePanel.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** Methods that count the waveform's callbacks and keep what the dropped-files one got. */
const char* const callbackMethods[] = {
    "thumbnailChanged", "function thumbnailChanged (w) thumbnailChanges = (thumbnailChanges or 0) + 1 end",
    "sourceChanged", "function sourceChanged (w) sourceChanges = (sourceChanges or 0) + 1 end",
    "filesDropped", "function filesDropped (files, x, y) dropped = files:get (0) .. ' ' .. files:size() .. ' at ' .. x .. ',' .. y end",
};

/** A panel with the waveform "Wave", 256 by 128 without its name label, and the callback methods. */
PanelTreeBuilder waveformPanel (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties = {})
{
    PanelTreeBuilder builder;

    // Names and sources alternate in the array, so the step is 2 and i + 1 is the source; an entry
    // without its partner would be read past the end.
    for (size_t i = 0; i < std::size (callbackMethods); i += 2)
        builder.method (callbackMethods[i], callbackMethods[i + 1]);

    // A ValueTree is a handle to shared data, so properties set on this child land in the tree
    // that the builder holds.
    auto waveform = builder.addModulator ("Wave", Ids::uiWaveform).getChildWithName (Ids::component);
    waveform.setProperty (Ids::componentRectangle, "0 0 256 128", nullptr);
    waveform.setProperty (Ids::componentLabelVisible, false, nullptr);

    // Applied after the defaults, so a test can override the rectangle or the label as well as
    // connect a callback by its method name.
    for (const auto& [property, value] : properties)
        waveform.setProperty (property, value, nullptr);

    return builder;
}

/** Two seconds of mono audio at 44100 Hz: a second of silence, then a square wave of 0.5. */
juce::AudioBuffer<float> silenceThenSquare()
{
    juce::AudioBuffer<float> samples (1, 88200);
    // A new AudioBuffer has undefined contents; without this the first second would be noise
    // instead of silence.
    samples.clear();

    // The level flips every 50 samples: 44100 / 50 = 882 is even, so the wave starts at 0.5 and
    // turns to -0.5 at 44150. With one second over 256 pixels a column covers about 172 samples,
    // more than a full period of 100, so it holds both levels and is drawn as a solid bar.
    for (int i = 44100; i < 88200; ++i)
        samples.setSample (0, i, (i / 50) % 2 == 0 ? 0.5f : -0.5f);

    return samples;
}

/** True when the waveform draws its black wave at the point. */
bool drawsWaveAt (ZarvoWaveform& waveform, int x, int y)
{
    // Gives pending updates a moment to be handled, so that the snapshot shows the state after the
    // last script call.
    runMessageLoopFor (20);
    return isNear (waveform.createComponentSnapshot (waveform.getLocalBounds()).getPixelAt (x, y), juce::Colours::black);
}

/** Runs the code in the panel; its error text when it fails, else empty. */
juce::String runLua (ZarvoPanel& panel, const juce::String& code)
{
    auto& lua = *panel.getLuaManager();
    // The error is asked for only after runCode has returned false, so text from an earlier
    // failure can't turn up in a successful run.
    return lua.runCode (code) ? juce::String() : lua.getLastError();
}

/** The items of a menu as "id text", with " (off)" for a disabled one, and "# text" for a header. */
juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray items;

    // The iterator stands before the first item until next() is called, and it doesn't descend
    // into submenus.
    for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
    {
        const auto& item = iterator.getItem();
        // The header is tested first because it has no id worth showing: "# Waveform" against
        // "4096 Load from file".
        items.add (item.isSectionHeader ? "# " + item.text
                                        : juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)"));
    }

    return items;
}
} // namespace

TEST (ZarvoWaveform, AScriptLoadsAFileAndZoomsItsPicture)
{
    ScopedTemporaryFolder folder;
    const auto wav = writeWav (folder.getFolder().getChildFile ("beat.wav"), silenceThenSquare());
    ComponentTestPanel test (waveformPanel ({ { Ids::uiWaveFormThumbnailChangedCallback, "thumbnailChanged" },
                                              { Ids::uiWaveFormSourceChangedCallback, "sourceChanged" } }));
    auto& waveform = test.component<ZarvoWaveform> ("Wave");
    DesktopWindow window (waveform);

    // Lua's long brackets take the path literally, so backslashes in it aren't read as escapes.
    ASSERT_EQ (runLua (*test.panel, "w = panel:getWaveform ('Wave')\nloaded = tostring (w:loadFromFile ([[" + wav.getFullPathName() + "]]))"), "");
    // The thumbnail is filled in the background, so a true result from loadFromFile doesn't mean
    // that there is a picture yet.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return waveform.getThumbnail().isFullyLoaded(); }, 5000));
    EXPECT_EQ (luaGlobal (*test.panel, "loaded"), "true");
    EXPECT_EQ (luaGlobal (*test.panel, "sourceChanges"), "1");
    // A thumbnail may report progress several times while it fills, so only a lower bound holds
    // here, while the source changes exactly once.
    EXPECT_GE (luaGlobal (*test.panel, "thumbnailChanges").getIntValue(), 1);
    EXPECT_EQ (waveform.getComponentText(), wav.getFullPathName());
    // Seconds 1 to 2 are the square wave, so the extremes are -0.5 and 0.5; one decimal hides the
    // coarse levels a thumbnail stores.
    ASSERT_EQ (runLua (*test.panel, "low, high = w:getApproximateMinMax (1.0, 2.0, 0)\n"
                                    "facts = string.format ('%d %.1f %.1f %.1f', w:getNumChannels(), w:getTotalLength(), low, high)"), "");
    EXPECT_EQ (luaGlobal (*test.panel, "facts"), "1 2.0 -0.5 0.5");

    // The picture spans 0 to 1 s at first (all silence), x 64 and 192 lie at a quarter and three
    // quarters of the drawn range, and a level of 0.5 reaches from y 32 to 96.
    struct Step
    {
        const char* code;
        bool waveAt64, waveAt192, waveAtTop;
    };

    // The steps build on each other. With the end at -1 the range is 0 to 2 s, so x 64 is at 0.5 s
    // (silence) and x 192 at 1.5 s (wave). Starting at 1.0 moves them to 1.25 s and 1.75 s, both
    // wave. A zoom of 1.8 lifts 0.5 to 0.9 of the half height of 64, about 58 pixels, so the wave
    // reaches up to about y 6 and covers y 16.
    const Step steps[] = {
        { "", false, false, false },
        { "w:setEnd (-1)", false, true, false },
        { "w:setStart (1.0)", true, true, false },
        { "w:setVerticalZoomFactor (1.8)", true, true, true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.code);
        ASSERT_EQ (runLua (*test.panel, step.code), "");
        // y 40 is inside the wave's 32 to 96 but away from the centre line at 64, where silence
        // could leave a thin line.
        EXPECT_EQ (drawsWaveAt (waveform, 64, 40), step.waveAt64);
        EXPECT_EQ (drawsWaveAt (waveform, 192, 40), step.waveAt192);
        EXPECT_EQ (drawsWaveAt (waveform, 192, 16), step.waveAtTop);
    }

    // A resolution of 0 would divide by zero in the thumbnail: the picture stays; another one
    // makes a new, empty thumbnail.
    waveform.getObjectTree().setProperty (Ids::uiWaveformSourceSamplesPerThumbnailSample, 0, nullptr);
    EXPECT_TRUE (drawsWaveAt (waveform, 64, 40));
    EXPECT_TRUE (test.manager.capture.getTexts (LogWarn).joinIntoString ("\n").contains ("a thumbnail resolution of 0 is refused"));
    // The same value set through the property is only logged, but the Lua method raises an error
    // in the calling script.
    EXPECT_TRUE (runLua (*test.panel, "w:setSourceSamplesPerThumbnailSample (0)").contains ("at least 1 source sample"));
    ASSERT_EQ (runLua (*test.panel, "w:setSourceSamplesPerThumbnailSample (4)"), "");
    EXPECT_FALSE (drawsWaveAt (waveform, 64, 40));
}

TEST (ZarvoWaveform, AScriptFillsTheBufferThatTheMenuSavesAndAFailedSaveKeepsTheOldFile)
{
    // The blocks join without a gap: 512 + 512 + 12 = 1036 samples. The last one reads from offset
    // 500, and 500 + 12 = 512 is just the end of b. The channels hold different values so that
    // swapped channels would show in the saved file.
    const juce::String fill = "w = panel:getWaveform ('Wave')\n"
                              "w:reset (2, 22050, 0)\n"
                              "b = AudioSampleBuffer (2, 512)\n"
                              "for i = 0, 511 do b:setSample (0, i, 0.25) b:setSample (1, i, -0.5) end\n"
                              "w:addBlock (0, b, 0, 512)\n"
                              "w:addBlock (512, b, 0, 512)\n"
                              "w:addBlock (1024, b, 500, 12)\n"
                              "size = w:getCurrentAudioBuffer():getNumChannels() .. ' ' .. w:getCurrentAudioBuffer():getNumSamples()"
                              " .. ' ' .. w:getNumSamplesFinished()";

    struct Case
    {
        const char* name;
        const char* fileName;
        bool filled;
        juce::String message;
    };

    // An empty message marks the case that must succeed. The second fails on the file's extension,
    // the third because a thumbnail that was never filled has 0 channels to write.
    const Case cases[] = {
        { "a WAV file", "saved.wav", true, {} },
        { "an extension of no format", "saved.xyz", true, "WARNING: Can't find AudioFormat for the file: " },
        { "an empty thumbnail", "saved.wav", false,
          "WARNING: Can't create AudioFormatWriter sampleRate=44100, channels=0, bitsPerSample=32, qualityIndex=0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedTemporaryFolder folder;
        const auto target = folder.getFolder().getChildFile (c.fileName);
        // The target exists beforehand, so a failed save can be seen to leave its text alone and a
        // good one has to replace it.
        ASSERT_TRUE (target.replaceWithText ("the old file"));
        // A new editor for each case starts with empty lists of menus, requests and messages,
        // which the counts below rely on.
        CanvasTestEditor e (waveformPanel());
        // Outside edit mode a right click on the canvas opens the component's own menu.
        e.editor->setProperty (Ids::uiPanelEditMode, false);
        e.chosenFiles = { target };
        // Both answers have to be in place before the click that opens the menu and, through it,
        // the file chooser.
        e.answerMenu = [] (const juce::PopupMenu&) { return (int) ZarvoWaveform::saveToFileItem; };

        if (c.filled)
        {
            ASSERT_EQ (runLua (*e.panel, fill), "");
            EXPECT_EQ (luaGlobal (*e.panel, "size"), "2 1036 1036");
        }

        PeerInput::click (e.canvas(), e.boundsOf ("Wave").getCentre(), rightButton);

        ASSERT_EQ (e.menus.size(), 1u);
        // No item carries " (off)", so saving is offered even with an empty thumbnail and the
        // refusal comes afterwards as a message.
        EXPECT_EQ (itemsOf (e.menus[0]).joinIntoString ("\n"), "# Waveform\n4096 Load from file\n4097 Edit shape\n4098 Save to file");
        ASSERT_EQ (e.requests.size(), 1u);
        EXPECT_EQ (e.requests[0].title, "Save to an audio file");
        EXPECT_TRUE (e.requests[0].mode == ZarvoUserInterface::FileChooserMode::saveFile);
        const auto& messages = e.messages;

        // Checked ahead of the branch, so it covers failed and successful saves alike; the one
        // file is the target.
        EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left";

        if (c.message.isNotEmpty())
        {
            ASSERT_EQ (messages.size(), 1);
            // Only the start is compared, as the format message goes on after its colon.
            EXPECT_TRUE (messages[0].startsWith (c.message)) << messages[0];
            EXPECT_EQ (target.loadFileAsString(), "the old file");
            // The target still holds plain text here, so the reader checks below don't apply.
            continue;
        }

        EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // The caller owns the reader, and it is null when no format can read the file, as would
        // happen with the old text still in place.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (target));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->lengthInSamples, 1036);
        EXPECT_EQ (reader->sampleRate, 22050.0);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        juce::AudioBuffer<float> saved (2, 1036);
        reader->read (&saved, 0, 1036, 0, true, true);
        EXPECT_NEAR (saved.getSample (0, 0), 0.25f, 1.0e-6f);
        // Sample 1035 is the last one and comes from the third block (1024 + 11), so this also
        // proves that the short block was saved.
        EXPECT_NEAR (saved.getSample (1, 1035), -0.5f, 1.0e-6f);
    }
}

TEST (ZarvoWaveform, BadInputFromLuaIsRefusedWithItsReasonAndKeepsTheBuffer)
{
    ScopedTemporaryFolder folder;
    const auto notAudio = folder.getFolder().getChildFile ("notes.wav");
    // The extension and the first four bytes look like a WAV file, so the refusal has to come from
    // parsing the contents.
    ASSERT_TRUE (notAudio.replaceWithText ("RIFF but not audio at all"));
    ComponentTestPanel test (waveformPanel ({ { Ids::uiWaveFormSourceChangedCallback, "sourceChanged" } }));
    // The counter is zeroed last, so changes made by this setup don't count towards the check at
    // the end.
    ASSERT_EQ (runLua (*test.panel, "w = panel:getWaveform ('Wave')\nw:reset (1, 44100, 0)\nb = AudioSampleBuffer (1, 512)\n"
                                    "w:addBlock (0, b, 0, 512)\nsourceChanges = 0"), "");

    struct Case
    {
        juce::String code, error;
    };

    // Every call is refused, so b keeps its one channel of 512 samples and later cases can rely on
    // it: sample 512 and channel 1 are the first ones outside. Channels are tried just past both
    // limits, 0 and 65, and 500 + 100 = 600 passes the block's 512. In Lua 0/0 is NaN, which
    // compares false with everything, so a plain test for "0 or less" would let it through.
    const Case cases[] = {
        { "w:reset (0, 44100, 10)", "reset: a source must have 1 to 64 channels" },
        { "w:reset (65, 44100, 10)", "reset: a source must have 1 to 64 channels" },
        { "w:reset (2, 44100, 1e12)", "at most 33554432 samples over all of them" },
        { "w:reset (2, 44100, -1)", "reset: a source must have" },
        { "w:reset (2, 0, 10)", "a sample rate above 0" },
        { "w:reset (2, 0/0, 10)", "a sample rate above 0" },
        { "w:addBlock (512, b, 500, 100)", "addBlock: 100 samples from offset 500 are not inside a block of 512 samples" },
        { "w:addBlock (512, b, -1, 10)", "are not inside a block of 512 samples" },
        { "w:addBlock (512, b, 0, -1)", "are not inside a block of 512 samples" },
        { "w:addBlock (1e15, b, 0, 10)", "addBlock: the source would pass" },
        { "w:addBlock (-1, b, 0, 10)", "addBlock: the source would pass" },
        { "AudioSampleBuffer (2, 1000000000)", "AudioSampleBuffer: an audio buffer must have 1 to 64 channels" },
        { "AudioSampleBuffer (0, 10)", "AudioSampleBuffer: an audio buffer must have" },
        { "b:setSize (100, 10, false, false)", "setSize: an audio buffer must have" },
        { "b:getSample (0, 512)", "getSample: channel 0, sample 512 is outside the buffer" },
        { "b:setSample (1, 0, 1.0)", "setSample: channel 1, sample 0 is outside the buffer" },
        { "w:setReader (b, 1)", "" },
        { "w:setSourceSamplesPerThumbnailSample (-5)", "at least 1 source sample" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        const auto error = runLua (*test.panel, c.code);
        // Needed besides the text check, since the setReader case expects an empty string, which
        // any text contains.
        EXPECT_TRUE (error.isNotEmpty());
        EXPECT_TRUE (error.contains (c.error)) << error;
    }

    // A path that names no file, or a file that no format reads, loads nothing; only the file
    // that exists tells the script of a new source.
    ASSERT_EQ (runLua (*test.panel, "results = tostring (w:loadFromFile ('relative/beat.wav')) .. ' '"
                                    " .. tostring (w:loadFromFile ([[" + folder.getFolder().getChildFile ("missing.wav").getFullPathName() + "]])) .. ' '"
                                    " .. tostring (w:loadFromFile ([[" + notAudio.getFullPathName() + "]]))"), "");
    EXPECT_EQ (luaGlobal (*test.panel, "results"), "false false false");
    EXPECT_EQ (luaGlobal (*test.panel, "sourceChanges"), "1");

    // One channel of 512 samples is what the setup stored, so neither the refused calls nor the
    // failed loads have cleared or resized it.
    const auto& buffer = test.component<ZarvoWaveform> ("Wave").getCurrentAudioBuffer();
    EXPECT_EQ (buffer.getNumChannels(), 1);
    EXPECT_EQ (buffer.getNumSamples(), 512);
}

TEST (ZarvoWaveform, AReaderFromAResourceIsShownAndStaysTheResources)
{
    ScopedTemporaryFolder folder;
    ComponentTestPanel test (waveformPanel());
    auto& waveform = test.component<ZarvoWaveform> ("Wave");
    const auto wav = writeWav (folder.getFolder().getChildFile ("beat.wav"), silenceThenSquare());
    ASSERT_TRUE (test.panel->getResourceManager().addResource (wav, "beat").wasOk());

    // The end is opened to the whole two seconds first, so x 192 falls at 1.5 s in the square wave
    // and x 64 at 0.5 s in the silence.
    ASSERT_EQ (runLua (*test.panel, "w = panel:getWaveform ('Wave')\nw:setEnd (-1)\n"
                                    "w:setReader (resources:getResource ('beat'):asAudioFormat(), 4660)\nhash = w:getHashCode()"), "");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return waveform.getThumbnail().isFullyLoaded(); }, 5000));
    EXPECT_EQ (luaGlobal (*test.panel, "hash"), "4660");
    EXPECT_TRUE (drawsWaveAt (waveform, 192, 40));
    EXPECT_FALSE (drawsWaveAt (waveform, 64, 40));

    // The resource deletes its reader; the picture does not need it, and nothing is deleted twice
    // when the panel closes.
    ASSERT_TRUE (test.panel->getResourceManager().removeResource (0).wasOk());
    // Collecting garbage lets Lua drop its own handle to the reader. The zoom then changes the
    // picture, so the wave at y 16 must be drawn anew from the thumbnail and can't be left over
    // from before.
    ASSERT_EQ (runLua (*test.panel, "collectgarbage()\nw:setVerticalZoomFactor (1.8)"), "");
    EXPECT_TRUE (drawsWaveAt (waveform, 192, 16));
}

TEST (ZarvoWaveform, DroppedFilesReachTheScriptOrLoadASingleFile)
{
    ScopedTemporaryFolder folder;
    const auto first = writeWav (folder.getFolder().getChildFile ("first.wav"));
    const auto second = writeWav (folder.getFolder().getChildFile ("second.wav"));

    struct Case
    {
        const char* name;
        const char* method;
        juce::StringArray files;
        juce::String dropped;
        juce::File loaded;
    };

    // The second case drops the files in reverse order of creation, so files:get (0) must follow
    // the drop. "-- None" names no method: a single file is then loaded, while two files do
    // nothing, and the empty File stands for "nothing loaded" through its empty path.
    const Case cases[] = {
        { "one file, with a method", "filesDropped", { first.getFullPathName() }, first.getFullPathName() + " 1 at 30,40", {} },
        { "two files, with a method", "filesDropped", { second.getFullPathName(), first.getFullPathName() },
          second.getFullPathName() + " 2 at 30,40", {} },
        { "one file, without a method", "-- None", { first.getFullPathName() }, {}, first },
        { "two files, without a method", "-- None", { first.getFullPathName(), second.getFullPathName() }, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ComponentTestPanel test (waveformPanel ({ { Ids::uiWaveFormFilesDroppedCallback, c.method } }));
        auto& waveform = test.component<ZarvoWaveform> ("Wave");
        DesktopWindow window (waveform);

        EXPECT_TRUE (PeerInput::dropFiles (waveform, { 30, 40 }, c.files));

        // Waits for either effect. The result isn't asserted because the last case has no effect
        // and runs into the 2000 ms limit.
        runMessageLoopUntil ([&] { return luaGlobal (*test.panel, "dropped").isNotEmpty() || waveform.getComponentText().isNotEmpty(); }, 2000);
        // Allows a little more time, so that a second, unwanted effect, such as loading a file
        // that the method already got, would still be noticed.
        runMessageLoopFor (50);
        EXPECT_EQ (luaGlobal (*test.panel, "dropped"), c.dropped);
        EXPECT_EQ (waveform.getComponentText(), c.loaded.getFullPathName());
    }
}

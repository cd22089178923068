#pragma once

#include "TransientEngine.h"
#include "presets/EditHistory.h"
#include "presets/EditableProcessor.h"
#include "presets/PresetManager.h"
#include "presets/PresettableProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class VantrelAudioProcessor :
    public juce::AudioProcessor,
    public PresettableProcessor,
    public EditableProcessor,
    public juce::AudioProcessorValueTreeState::Listener
{
public:
    VantrelAudioProcessor();
    ~VantrelAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Restores a blob written by getStateInformation; false, with nothing changed, when it
        cannot be read. */
    bool restoreState (const void* data, int sizeInBytes);

    // Presets
    juce::StringArray getFactoryPresetNames() const override;
    juce::StringArray getUserPresetNames() const override;
    void applyFactoryPreset (const juce::String& name) override;
    bool saveUserPreset (const juce::String& name) override;
    bool loadUserPreset (const juce::String& name) override;
    bool deleteUserPreset (const juce::String& name) override;
    bool renameUserPreset (const juce::String& oldName, const juce::String& newName) override;
    juce::String findUserPresetReplacedBy (const juce::String& name) const override;
    /** The full path of what sits where a preset of this name would be saved when that is not
        a preset (a pipe, a socket, a device, a folder, a link to none of them, a broken link),
        which a save or rename refuses; empty when the name is free or a preset's. */
    juce::String findNonPresetInTheWay (const juce::String& name) const;
    juce::String getLastPresetFailure() const override { return lastPresetFailure; }
    juce::String getCurrentPresetName() const override;
    juce::String getCurrentPresetDisplayName() const override;
    bool isCurrentPresetUser() const override;

    void setCurrentPresetInfo (const juce::String& name, bool isUser, bool isModified);

    enum class UserPresetLoad
    {
        loaded,
        notFound,
        notARegularFile,
        tooLarge,
        unreadable,
        notAPreset
    };

    /** Loads a user preset as loadUserPreset does, and tells why it could not. */
    UserPresetLoad loadUserPresetExplained (const juce::String& name);

    // The user's edits: undo, redo and the A/B comparison. Message thread only; host
    // automation and restored host state are not edits (the host keeps its own undo).
    bool canUndo() const override;
    bool canRedo() const override;
    bool undo() override;
    bool redo() override;
    int getActiveSlot() const override;
    void switchSlots() override;
    void copyActiveSlotToOther() override;
    void beginUserEdit (int runId) override;
    void endUserEdit() override;
    void endEditRun() override;

    /** Closes an edit left open, as by an editor closed in the middle of a knob drag. */
    void finishUserEdits();

    /** The current settings and the comparison slots, as an undo step keeps them. */
    vantrel::EditState captureEditState() const;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Sets a parameter from its plain value and tells the host; unknown IDs are ignored. */
    void setParamValue (const juce::String& parameterID, float plainValue);

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The plain values of all ten parameters as they stand now. */
    vantrel::EngineParameters readParameters() const noexcept;

    const vantrel::TransientEngine& getEngine() const noexcept { return engine; }

    /** The oversampling of the waveform-bending stages: 1 (no latency), 2, 4 or 8; anything
        else counts as 1. It belongs to the instance and its saved state, not to presets.
        Message thread: the latency the host sees changes at once, the audio at the next block
        (through a short fade). */
    void setOversampling (int factor);
    int getOversampling() const noexcept { return oversampling.load(); }
    const PresetManager& getPresetManager() const noexcept { return presetManager; }
    bool isCurrentPresetModified() const noexcept { return currentPresetModified.load(); }

    /** What the engine did to the audio, slice by slice, for live views: written by the audio
        thread whether or not an editor reads it. */
    const vantrel::LiveRing& getLiveRing() const noexcept { return liveRing; }
    /** Stops or restarts the writing of the live view's slices (to measure what it costs).
        Only while no audio is processed. */
    void setLiveFeedEnabled (bool enabled);

    /** Which view the response display shows; kept while the instance lives, not saved. */
    std::atomic<bool> liveViewShown { false };
    std::atomic<int> liveViewSeconds { 2 };

    juce::AudioProcessorValueTreeState parameterState;

    // Meter feed: written by the audio thread once per block, read by the editor.
    std::atomic<float> inputLevelLeft { 0.0f }, inputLevelRight { 0.0f };
    std::atomic<float> outputLevelLeft { 0.0f }, outputLevelRight { 0.0f };

private:
    // Raw parameter values, looked up once so the audio thread never searches by ID.
    struct ParameterPointers
    {
        explicit ParameterPointers (juce::AudioProcessorValueTreeState&);
        std::atomic<float>* power;
        std::atomic<float>* mode;
        std::atomic<float>* attack;
        std::atomic<float>* sustain;
        std::atomic<float>* sensitivity;
        std::atomic<float>* focus;
        std::atomic<float>* punch;
        std::atomic<float>* clip;
        std::atomic<float>* mix;
        std::atomic<float>* output;
    };

    void settleParameterValues();

    // A knob drag or a click on the power button reaches the processor as a parameter
    // gesture from the editor; the gestures of all parameters open and close user edits.
    class GestureWatcher : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit GestureWatcher (VantrelAudioProcessor& p)
            : owner (p)
        {
        }
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    private:
        VantrelAudioProcessor& owner;
    };

    void applyEditState (const vantrel::EditState&);
    bool moveThroughHistory (bool forward);
    void openEdit (int runId);
    void closeEditIfDone();
    /** Applies change to the settings of every state the history and the comparison hold. */
    void forEachHeldSettings (const std::function<void (vantrel::Settings&)>& change);
    /** Forgets the history when the host restored a state since the last look. */
    void followStateRestores();
    bool hasUnseenStateRestore() const noexcept;

    ParameterPointers params;
    vantrel::LiveRing liveRing;
    vantrel::TransientEngine engine;
    std::atomic<int> oversampling { 1 };

    PresetManager presetManager;
    juce::String lastPresetFailure; // message thread
    juce::CriticalSection presetLock;
    juce::String currentPresetName { "Presets" };
    bool currentPresetIsUser = false;
    std::atomic<bool> currentPresetModified { false };
    std::atomic<bool> applyingPreset { false };

    vantrel::EditHistory editHistory;
    vantrel::Comparison comparison;
    std::optional<vantrel::EditState> editStart; // the state when the open edit began
    int editRun = 0; // the run of the open edit (0: none)
    int openUserEdits = 0;
    juce::uint32 openGestures = 0; // one bit per parameter index
    std::atomic<int> stateRestores { 0 }; // counted on whichever thread the host restores from
    int stateRestoresSeen = 0;
    GestureWatcher gestureWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantrelAudioProcessor)
};

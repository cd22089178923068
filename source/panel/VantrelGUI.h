#pragma once

#include "LiveView.h"
#include "PanelLayout.h"
#include "ResponseModel.h"

#include "common/Palette.h"
#include "common/ResolutionMode.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class VantrelAudioProcessor;
class EditableProcessor;

/** The main panel: seven knobs with value labels, the FOCUS and MODE segment buttons, the
    power button, the response display and the level meters, all in proportion to its size.
    A 33 ms timer lights the buttons from the parameters, refreshes the labels and repaints. */
class VantrelGUI : public juce::Component, private juce::Timer
{
public:
    /** A knob's value label that takes typed values. */
    class EditableValueLabel : public juce::Label
    {
    public:
        EditableValueLabel() = default;
        ~EditableValueLabel() override;

        std::function<void (const juce::String&)> onCommit;

        /** The characters that can be typed: sign, point and decimal comma, digits, the letters of
            "dB", % and space. */
        static constexpr const char* allowedCharacters = "-+.,0123456789dDBb% ";

    protected:
        void textWasEdited() override;
        void editorShown (juce::TextEditor* editor) override;
        void editorAboutToBeHidden (juce::TextEditor* editor) override;

    private:
        // A double click opens the editor with its first click; the second lands in the
        // editor, which would select the one word under it. After that double click the whole
        // text is selected again, so typing replaces it as after a single click.
        struct OpeningDoubleClick : juce::MouseListener
        {
            void mouseDown (const juce::MouseEvent&) override;
            void mouseDoubleClick (const juce::MouseEvent&) override;

            juce::Component::SafePointer<juce::TextEditor> editor;
            bool editorClicked = false, openedByDoubleClick = false;
        };

        OpeningDoubleClick openingDoubleClick;
    };

    /** A rotary knob whose run of mouse-wheel ticks is one undo step. */
    class Knob : public juce::Slider
    {
    public:
        /** Where the wheel's edits are recorded, and the run they belong to (not 0). */
        EditableProcessor* editSession = nullptr;
        int wheelRun = 0;

        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    };

    class RotaryKnobLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit RotaryKnobLookAndFeel (VantrelGUI& panel)
            : owner (panel)
        {
        }
        ~RotaryKnobLookAndFeel() override;

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                               float rotaryEndAngle, juce::Slider&) override;

    private:
        // The parts of a knob that do not move, drawn once per size.
        const juce::Image& bodyImage (int width, int height, float scale);
        void drawKnobFace (juce::Graphics&, int width, int height, float sliderPos, bool powerOn, float scale);

        struct CachedBody
        {
            int width, height;
            float scale;
            juce::Image image;
        };
        std::vector<CachedBody> bodyCache;

        struct KnobFace
        {
            juce::Component::SafePointer<juce::Slider> slider;
            int width, height;
            float sliderPos;
            bool powerOn;
            float scale;
            juce::Image image;
        };
        std::vector<KnobFace> faces;

        VantrelGUI& owner;
    };

    class ToggleButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit ToggleButtonLookAndFeel (VantrelGUI& panel)
            : owner (panel)
        {
        }
        ~ToggleButtonLookAndFeel() override;

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isMouseOverButton,
                                   bool isButtonDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOverButton, bool isButtonDown) override;

    private:
        VantrelGUI& owner;
    };

    class PowerButton : public juce::Button
    {
    public:
        PowerButton()
            : juce::Button ("Power")
        {
        }
        ~PowerButton() override;

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    /** The response display's MODEL | LIVE switch: two segments, one click on either picks it. */
    class ViewSwitch : public juce::Component
    {
    public:
        explicit ViewSwitch (VantrelGUI& panel);
        ~ViewSwitch() override;

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;

        /** The segment a point falls in: false for MODEL (left), true for LIVE (right). */
        bool isLiveSide (juce::Point<float> position) const noexcept { return position.x >= 0.5f * (float) getWidth(); }

    private:
        VantrelGUI& owner;
    };

    explicit VantrelGUI (VantrelAudioProcessor& processor);
    ~VantrelGUI() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void updatePoweredState();
    void refreshValueLabels();
    juce::String formatSliderValue (const juce::Slider& knob) const;
    void commitValue (juce::Slider& knob, juce::String text);

    /** The label text for a value of the knob with this component name. */
    static juce::String formatValue (const juce::String& knobName, float value);

    /** The number a typed text stands for, limited to [minimum, maximum]; false when the text
        holds no number (empty, a unit alone, a sign or a point), which leaves the knob as it was. */
    static bool parseTypedValue (const juce::String& text, double minimum, double maximum, double& result);

    bool isPowerOn() const;
    float parameterValue (const char* id) const;
    vantrel::ResponseParameters responseParameters() const;

    void drawKnobCaption (juce::Graphics&, const juce::Rectangle<float>& area, const juce::String& title, const juce::String& leftText,
                          const juce::String& rightText);
    void drawResponseDisplay (juce::Graphics&);
    void drawResponseDisplayBackground (juce::Graphics&, bool powerOn);
    void drawResponseDisplayCurves (juce::Graphics&, const vantrel::ResponseModel&);
    void drawLegendItem (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, const juce::String& text);

    /** The live view in the response display's frame instead of the modelled hit. The choice
        is kept by the processor while the instance lives (not in its saved state). */
    void setLiveView (bool live);
    bool isLiveView() const noexcept { return liveView; }
    /** The live view's span: 1, 2 or 4 s (anything else is ignored). */
    void setLiveSeconds (int seconds);
    int getLiveSeconds() const noexcept { return liveSeconds; }
    const vantrel::LiveViewGeometry& liveViewGeometry() const noexcept { return liveGeometry; }
    vantrel::TimeAxis liveTimeAxis() const;
    void drawLiveView (juce::Graphics&);
    void drawLiveViewBackground (juce::Graphics&, bool powerOn);
    void mouseDown (const juce::MouseEvent&) override;
    void drawSingleMeter (juce::Graphics&, juce::Rectangle<float> area, float level, const juce::String& label);
    void drawMeterBackground (juce::Graphics&, juce::Rectangle<float> area, const juce::String& label, bool powerOn);
    /** How many of a meter's segments a level lights. */
    static int litSegments (juce::Rectangle<float> meterArea, float level);

    /** The panel's state as the timer sets it, for tests and the editor. */
    void timerCallback() override;

    const vantrel::PanelLayout& getLayout() const noexcept { return layout; }

    /** Kept for the editor's resolution choice; the panel draws at full detail whatever it is. */
    vantrel::ResolutionMode displayResolution = vantrel::ResolutionMode::High;

    const juce::Colour accentColour { vantrel::palette::accent() };
    const juce::Colour secondaryAccentColour { vantrel::palette::secondaryAccent() };

private:
    void configureValueLabel (EditableValueLabel& label, std::function<void (const juce::String&)> commit);
    void layoutValueLabel (EditableValueLabel& label, size_t knobIndex);
    void paintStaticLayer (juce::Graphics&, bool powerOn);

    VantrelAudioProcessor& audioProcessor;
    RotaryKnobLookAndFeel knobLookAndFeel { *this };
    ToggleButtonLookAndFeel toggleLookAndFeel { *this };

public:
    ViewSwitch viewSwitch { *this };
    Knob attackSlider, sustainSlider, sensitivitySlider, punchSlider, clipSlider, mixSlider, outputSlider;
    EditableValueLabel attackValueLabel, sustainValueLabel, sensitivityValueLabel, punchValueLabel, clipValueLabel, mixValueLabel,
        outputValueLabel;
    juce::TextButton focusLowButton, focusFullButton, focusHighButton, modeTightButton, modePunchButton, modeSmoothButton;
    PowerButton powerButton;

private:
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 7> sliderAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;

    vantrel::PanelLayout layout;

    bool liveView = false;
    int liveSeconds = 2;
    vantrel::LiveHistory liveHistory;
    vantrel::LiveColumns liveColumns;
    vantrel::LiveViewGeometry liveGeometry;
    // The live view's traces: output area and edge, input line, gain bars.
    std::tuple<juce::RectangleList<int>, juce::RectangleList<int>, juce::RectangleList<int>, juce::RectangleList<int>> liveTraces;
    void updateLiveGeometry();
    // The live picture at the screen's pixels, and which column run its right edge shows.
    struct LiveImage
    {
        juce::Image image;
        float scale = 0.0f;
        int generation = -1;
        double newestRun = 0.0;
    };
    LiveImage liveImageCache;
    juce::Rectangle<int> liveViewArea() const;
    void drawLiveColumns (int firstColumn, const vantrel::LiveViewGeometry& geometry);

    juce::Image staticLayer;
    bool staticLayerPowerOn = false, staticLayerLive = false;
    int staticLayerSeconds = 0;
    float staticLayerScale = 0.0f;
    int staticLayerGeneration = 0;

    juce::Image displayLayer;
    vantrel::ResponseParameters displayLayerParameters;
    float displayLayerScale = 0.0f;
    juce::Rectangle<int> displayLayerArea;
    int displayLayerGeneration = -1;

    struct TickState
    {
        bool valid = false, powerOn = false;
        vantrel::ResponseParameters parameters;
        float inputLevel = 0.0f, outputLevel = 0.0f;
    };
    TickState lastTick;

    std::array<Knob*, 7> knobs()
    {
        return { &attackSlider, &sustainSlider, &sensitivitySlider, &punchSlider, &clipSlider, &mixSlider, &outputSlider };
    }
    std::array<EditableValueLabel*, 7> valueLabels()
    {
        return { &attackValueLabel, &sustainValueLabel, &sensitivityValueLabel, &punchValueLabel,
                 &clipValueLabel,   &mixValueLabel,     &outputValueLabel };
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantrelGUI)
};

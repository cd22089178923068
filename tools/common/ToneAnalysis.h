#pragma once

// What a steady tone comes out as: the level of each true harmonic and the energy of
// everything else below half the rate (aliases and other inharmonic tones), from a stretch
// of output that holds a whole number of the tone's periods, so every component falls
// exactly on an analysis frequency and no window is needed.
#include "processor/TransientEngine.h"

#include <cmath>
#include <vector>

namespace vantrel::analysis
{

struct ToneFigures
{
    double fundamentalDb = -400.0; // re full scale
    double inharmonicDb = -400.0; // everything but the harmonics (and DC), re the fundamental
    std::vector<double> harmonicsDb; // index h: the h-th harmonic re the fundamental (h >= 2 used)
};

/** Analyses n samples of a tone of the given frequency, where n * frequency / sampleRate is a
    whole number. */
inline ToneFigures analyseTone (const float* y, int n, double frequency, double sampleRate)
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    auto total = 0.0;

    for (int i = 0; i < n; ++i)
        total += (double) y[i] * (double) y[i];

    ToneFigures f;
    auto harmonicEnergy = 0.0, fundamental = 0.0;

    for (int h = 0; h * frequency < 0.5 * sampleRate; ++h)
    {
        auto re = 0.0, im = 0.0;

        for (int i = 0; i < n; ++i)
        {
            // The phase reduced to one turn first keeps it exact over long stretches.
            const auto turns = std::fmod ((double) h * frequency * i / sampleRate, 1.0);
            re += y[i] * std::cos (twoPi * turns);
            im += y[i] * std::sin (twoPi * turns);
        }

        const auto energy = (h == 0 ? 1.0 : 2.0) * (re * re + im * im) / n;
        harmonicEnergy += energy;

        if (h == 1)
            fundamental = energy;

        f.harmonicsDb.push_back (energy);
    }

    const auto db = [] (double ratio) { return 10.0 * std::log10 (std::max (ratio, 1.0e-40)); };
    f.fundamentalDb = db (fundamental / (0.5 * n)); // a full-scale sine has energy 1/2 per sample
    f.inharmonicDb = db ((total - harmonicEnergy) / fundamental);

    for (auto& h : f.harmonicsDb)
        h = db (h / fundamental);

    return f;
}

/** A steady sine of the given level through a fresh engine, both channels alike, analysed
    after two seconds of settling. Frequencies are whole multiples of 10 Hz. */
/** The engine's output (left channel) for a steady sine of the given frequency and level in
    both channels, n samples taken after two seconds of settling. */
inline std::vector<float> renderTone (double frequency, double levelDb, const EngineParameters& params, int oversampling, int n,
                                      double sampleRate = 48000.0)
{
    TransientEngine engine;
    engine.setOversampling (oversampling);
    engine.prepare (sampleRate, params);

    const auto settle = (int) (2.0 * sampleRate);
    const auto amplitude = std::pow (10.0, levelDb / 20.0);
    std::vector<float> left ((size_t) (settle + n)), right ((size_t) (settle + n));

    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = (float) (amplitude * std::sin (6.283185307179586 * std::fmod (frequency * (double) i / sampleRate, 1.0)));

    for (int pos = 0; pos < (int) left.size(); pos += 512)
    {
        float* channels[] = { left.data() + pos, right.data() + pos };
        engine.process (channels, 2, std::min (512, (int) left.size() - pos), params);
    }

    return { left.begin() + settle, left.end() };
}

inline ToneFigures measureTone (double frequency, double levelDb, const EngineParameters& params, int oversampling,
                                double sampleRate = 48000.0)
{
    const auto n = (int) (sampleRate / 10.0);
    const auto output = renderTone (frequency, levelDb, params, oversampling, n, sampleRate);
    return analyseTone (output.data(), n, frequency, sampleRate);
}

} // namespace vantrel::analysis

#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace vantrel::demo
{

/** A synthetic drum loop at 120 bpm: kick on the beats, snare on 2 and 4, closed hats on
    eighths, each with a fast attack and a decaying body. Deterministic, so tests, benchmarks
    and the demo render hear the same signal. Peaks stay below about -1 dBFS.

    Returns numChannels channels of numSamples samples; the right channel is panned slightly.
*/
inline std::vector<std::vector<float>> makeDrumLoop (double sampleRate, int numSamples, int numChannels = 2)
{
    std::vector<std::vector<float>> out ((size_t) numChannels, std::vector<float> ((size_t) numSamples, 0.0f));
    const double pi = 3.14159265358979323846;
    const auto eighth = (int) (sampleRate * 0.25);
    std::uint32_t noise = 0x12345678u;

    auto nextNoise = [&noise]
    {
        noise = noise * 1664525u + 1013904223u;
        return (float) ((noise >> 8) & 0xffffff) / (float) 0x800000 - 1.0f;
    };

    for (int start = 0, step = 0; start < numSamples; start += eighth, ++step)
    {
        const bool kick = step % 4 == 0 || step % 16 == 7;
        const bool snare = step % 4 == 2;
        const auto length = std::min (eighth * 2, numSamples - start);
        double phase = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto t = i / sampleRate;
            float v = 0.0f;

            if (kick)
            {
                const auto freq = 50.0 + 110.0 * std::exp (-t * 30.0);
                phase += 2.0 * pi * freq / sampleRate;
                v += (float) (0.8 * std::sin (phase) * std::exp (-t * 9.0));
            }

            if (snare)
                v += (float) (0.45 * std::exp (-t * 22.0)) * nextNoise()
                     + (float) (0.3 * std::sin (2.0 * pi * 190.0 * t) * std::exp (-t * 18.0));

            v += (float) (0.12 * std::exp (-t * 90.0)) * nextNoise();

            for (int c = 0; c < numChannels; ++c)
                out[(size_t) c][(size_t) (start + i)] += v * (c == 0 ? 1.0f : 0.9f);
        }
    }

    for (auto& channel : out)
        for (auto& s : channel)
            s = std::tanh (s * 1.1f) * 0.85f;

    return out;
}

} // namespace vantrel::demo

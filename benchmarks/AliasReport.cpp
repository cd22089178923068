// The oversampling's figures at 48 kHz, one row per factor: the energy of everything but the
// true harmonics below 24 kHz (aliases and other inharmonic tones) relative to the
// fundamental, for -6 dBFS sines at 9 kHz and 7.3 kHz, at default settings and at punch 100,
// clip 100; the level of a -40 dBFS tone against 1x; the latency.
#include "ToneAnalysis.h"

#include <cstdio>

int main()
{
    using vantrel::analysis::measureTone;

    vantrel::EngineParameters busy;
    busy.punch = 100.0f;
    busy.clip = 100.0f;

    std::printf (
        "| factor | 9 kHz default | 7.3 kHz default | 9 kHz punch/clip 100 | 7.3 kHz punch/clip 100 | 1 kHz at -40 dBFS vs 1x | 18 kHz at -40 dBFS vs 1x | latency |\n");
    std::printf ("|---|---|---|---|---|---|---|---|\n");

    const auto low1k = measureTone (1000.0, -40.0, {}, 1).fundamentalDb;
    const auto low18k = measureTone (18000.0, -40.0, {}, 1).fundamentalDb;

    for (int factor : { 1, 2, 4, 8 })
    {
        std::printf ("| %dx | %.1f dB | %.1f dB | %.1f dB | %.1f dB | %+.3f dB | %+.3f dB | %d |\n", factor,
                     measureTone (9000.0, -6.0, {}, factor).inharmonicDb, measureTone (7300.0, -6.0, {}, factor).inharmonicDb,
                     measureTone (9000.0, -6.0, busy, factor).inharmonicDb, measureTone (7300.0, -6.0, busy, factor).inharmonicDb,
                     measureTone (1000.0, -40.0, {}, factor).fundamentalDb - low1k,
                     measureTone (18000.0, -40.0, {}, factor).fundamentalDb - low18k,
                     vantrel::TransientEngine::latencyForOversampling (factor));
    }

    return 0;
}

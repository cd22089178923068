#include "Oversampler.h"
#include "VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantrel
{

namespace
{
    double besselI0 (double x) noexcept
    {
        auto sum = 1.0, term = 1.0;

        for (int k = 1; k < 50; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }

        return sum;
    }

    // The stages' designs: the first keeps 0.375 of the host rate flat (18 kHz at 48 kHz) to
    // a few thousandths of a dB and stops from half the host rate by 90 dB, so nothing made
    // above the host's band folds back into it; the half-band stages stop their images by
    // 100 dB.
    struct Designs
    {
        HalfRateKernel first = HalfRateKernel::design (69, 0.21875, 6.76);
        HalfRateKernel second = HalfRateKernel::design (23, 0.25, 7.86);
        HalfRateKernel third = HalfRateKernel::design (15, 0.25, 7.86);

        const HalfRateKernel& stage (int index) const noexcept { return index == 0 ? first : (index == 1 ? second : third); }
    };

    const Designs& designs()
    {
        static const Designs d;
        return d;
    }

    // out[i] = scale * sum of the taps' gains times src[i - delay], for i < n rounded up to a
    // whole lane block: eight outputs stay in registers while the taps go by.
    VANTREL_VECTOR_CLONES
    void convolve (const HalfRateKernel::Tap* taps, int count, const float* src, float scale, float* __restrict out, int n) noexcept
    {
        for (int i = 0; i < n; i += RateDoubler::lanes)
        {
            float acc[RateDoubler::lanes] = {};

            for (int t = 0; t < count; ++t)
            {
                const auto g = scale * taps[t].gain;
                const auto* s = src + i - taps[t].delay;

                for (int j = 0; j < RateDoubler::lanes; ++j)
                    acc[j] += g * s[j];
            }

            for (int j = 0; j < RateDoubler::lanes; ++j)
                out[i + j] = acc[j];
        }
    }
}

HalfRateKernel HalfRateKernel::design (int length, double cutoff, double beta)
{
    HalfRateKernel k;
    k.length = std::clamp (length | 1, 1, maxLength);

    const auto middle = (k.length - 1) / 2;
    const auto halfBand = cutoff == 0.25;
    double taps[maxLength] {};
    auto sum = 0.0;

    for (int n = 0; n < k.length; ++n)
    {
        const auto m = n - middle;
        const auto x = 2.0 * cutoff * m;
        const auto sinc = m == 0 ? 1.0 : std::sin (M_PI * x) / (M_PI * x);
        const auto r = middle > 0 ? (double) m / middle : 0.0;
        const auto window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (beta);
        // A half-band filter's even offsets from the middle are zero by design, not by rounding.
        taps[n] = halfBand && m != 0 && m % 2 == 0 ? 0.0 : 2.0 * cutoff * sinc * window;
        sum += taps[n];
    }

    k.phaseSize = {};
    k.history = 0;

    for (int n = 0; n < k.length; ++n)
    {
        if (taps[n] == 0.0)
            continue;

        const auto phase = n % 2;
        const auto delay = n / 2;
        k.phases[(size_t) phase][(size_t) k.phaseSize[(size_t) phase]++] = { delay, (float) (taps[n] / sum) };
        k.history = std::max (k.history, delay + 1);
    }

    return k;
}

void RateDoubler::setKernel (const HalfRateKernel& k) noexcept
{
    kernel = &k;
    reset();
}

void RateDoubler::reset() noexcept { std::fill (std::begin (buffer), std::end (buffer), 0.0f); }

void RateDoubler::process (const float* in, int n, float* out) noexcept
{
    const auto h = kernel->history;
    std::memcpy (buffer + h, in, sizeof (float) * (size_t) n);

    // Zero stuffing halves the level; each phase makes it up.
    for (int p = 0; p < 2; ++p)
        convolve (kernel->phases[(size_t) p].data(), kernel->phaseSize[(size_t) p], buffer + h, 2.0f, phaseOut[p], n);

    for (int i = 0; i < n; ++i)
    {
        out[2 * i] = phaseOut[0][i];
        out[2 * i + 1] = phaseOut[1][i];
    }

    std::memmove (buffer, buffer + n, sizeof (float) * (size_t) h);
}

void RateHalver::setKernel (const HalfRateKernel& k) noexcept
{
    kernel = &k;
    reset();
}

void RateHalver::reset() noexcept
{
    std::fill (std::begin (even), std::end (even), 0.0f);
    std::fill (std::begin (odd), std::end (odd), 0.0f);
}

void RateHalver::process (const float* in, int n, float* out) noexcept
{
    // y[i] = sum h[2k] x[2i - 2k] + sum h[2k + 1] x[2i - 2k - 1]: the even input samples meet
    // the even taps, the odd ones (one step further back) the odd taps.
    const auto h = kernel->history;

    for (int i = 0; i < n; ++i)
    {
        even[h + i] = in[2 * i];
        odd[h + i] = in[2 * i + 1];
    }

    convolve (kernel->phases[0].data(), kernel->phaseSize[0], even + h, 1.0f, evenOut, n);
    convolve (kernel->phases[1].data(), kernel->phaseSize[1], odd + h - 1, 1.0f, oddOut, n);

    for (int i = 0; i < n; ++i)
        out[i] = evenOut[i] + oddOut[i];

    std::memmove (even, even + n, sizeof (float) * (size_t) h);
    std::memmove (odd, odd + n, sizeof (float) * (size_t) h);
}

int Oversampler::roundTripDelayAtHighRate (int factor) noexcept
{
    // Each stage, up and down, delays by (length - 1) / 2 samples of its higher rate.
    auto delay = 0;

    for (int s = 0, rate = 2; rate <= factor; ++s, rate *= 2)
        delay += (designs().stage (s).length - 1) * (factor / rate);

    return delay;
}

void Oversampler::setFactor (int newFactor) noexcept
{
    factor = isFactor (newFactor) ? newFactor : 1;
    stages = factor == 8 ? 3 : (factor == 4 ? 2 : (factor == 2 ? 1 : 0));

    for (int s = 0; s < maxStages; ++s)
    {
        doublers[(size_t) s].setKernel (designs().stage (s));
        halvers[(size_t) s].setKernel (designs().stage (s));
    }
}

void Oversampler::reset() noexcept
{
    for (auto& d : doublers)
        d.reset();

    for (auto& h : halvers)
        h.reset();
}

void Oversampler::upsample (const float* in, int n, float* out) noexcept
{
    if (stages == 0)
    {
        std::memcpy (out, in, sizeof (float) * (size_t) n);
        return;
    }

    const float* src = in;

    for (int s = 0; s < stages; ++s)
    {
        auto* dst = s == stages - 1 ? out : scratch[s % 2];
        doublers[(size_t) s].process (src, n << s, dst);
        src = dst;
    }
}

void Oversampler::downsample (const float* in, int n, float* out) noexcept
{
    if (stages == 0)
    {
        std::memcpy (out, in, sizeof (float) * (size_t) n);
        return;
    }

    const float* src = in;

    for (int s = stages - 1; s >= 0; --s)
    {
        auto* dst = s == 0 ? out : scratch[s % 2];
        halvers[(size_t) s].process (src, n << s, dst);
        src = dst;
    }
}

} // namespace vantrel

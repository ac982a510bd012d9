// Jump blip and pickup chime; see sound_synthesis.h. Synthesis runs in double
// precision and is rounded to 16 bits once, at the end.
#include "sound_synthesis.h"

#include <cmath>

#include "portable_math.h"

namespace {

const double TAU = 6.283185307179586;
const double PEAK = 0.5;  // -6 dBFS of full scale

// Raised-cosine ramp from 0 to 1 over `length` seconds.
double ramp(double t, double length) {
    if (t <= 0.0) return 0.0;
    if (t >= length) return 1.0;
    return 0.5 - 0.5 * portable_cos(TAU * 0.5 * t / length);
}

std::vector<int16_t> normalize_to_peak(const std::vector<double>& signal) {
    double peak = 0.0;
    for (double s : signal) peak = std::fmax(peak, std::fabs(s));
    double gain = peak > 0.0 ? PEAK / peak : 0.0;
    std::vector<int16_t> out(signal.size());
    for (size_t i = 0; i < signal.size(); ++i) {
        out[i] = static_cast<int16_t>(std::floor(signal[i] * gain * 32767.0 + 0.5));
    }
    return out;
}

}  // namespace

std::vector<int16_t> synthesize_jump() {
    // A pitch sweep upward, fast at first and levelling off, on a soft
    // square-ish tone whose upper harmonics fade as it rises.
    const double length = 0.17;
    const double f_start = 290.0, f_end = 880.0;
    size_t count = static_cast<size_t>(length * SOUND_SAMPLE_RATE);
    std::vector<double> signal(count);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / SOUND_SAMPLE_RATE;
        double progress = t / length;
        double sweep = 1.0 - portable_pow(1.0 - progress, 2.2);
        double frequency = f_start * portable_pow(f_end / f_start, sweep);
        double brightness = 0.55 * (1.0 - 0.6 * progress);
        double tone = portable_sin(phase) + brightness * portable_sin(3.0 * phase) / 3.0 +
                      brightness * brightness * portable_sin(5.0 * phase) / 5.0 +
                      0.25 * portable_sin(2.0 * phase);
        double envelope = ramp(t, 0.006) * portable_exp(-t / 0.11) * ramp(length - t, 0.025);
        signal[i] = tone * envelope;
        phase += TAU * frequency / SOUND_SAMPLE_RATE;
        if (phase > TAU) phase -= TAU;
    }
    return normalize_to_peak(signal);
}

namespace {

// One struck bell-like note: a few partials, the higher ones dying sooner.
double chime_note(double t, double frequency) {
    if (t < 0.0) return 0.0;
    static const double ratios[] = {1.0, 2.0, 3.0, 4.16};
    static const double levels[] = {1.0, 0.38, 0.16, 0.07};
    static const double decays[] = {0.16, 0.09, 0.055, 0.035};
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
        sum += levels[k] * portable_exp(-t / decays[k]) * portable_sin(TAU * frequency * ratios[k] * t);
    }
    return sum * ramp(t, 0.003);
}

}  // namespace

std::vector<int16_t> synthesize_pickup_chime() {
    // Two notes a fourth apart, B5 then E6, the second a little louder and
    // ringing out to the end.
    const double length = 0.36;
    const double second_onset = 0.085;
    size_t count = static_cast<size_t>(length * SOUND_SAMPLE_RATE);
    std::vector<double> signal(count);
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / SOUND_SAMPLE_RATE;
        double first = 0.75 * chime_note(t, 987.77);
        double second = 1.0 * chime_note(t - second_onset, 1318.51);
        signal[i] = (first + second) * ramp(length - t, 0.04);
    }
    return normalize_to_peak(signal);
}

// Small building blocks for synthesising the game's sound effects offline:
// a seeded noise source, filters, envelopes, voices and a short reverb.
// Everything is plain arithmetic on float buffers so that the same source
// always writes the same files.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Biquad.h"
#include "Noise.h"
#include "SampleBuffer.h"

namespace soundgen {

// Linear attack, exponential decay with time constant `decay`.
inline double Perc(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Exponential glide from `from` to `to` with time constant `tau`.
inline double Glide(double t, double from, double to, double tau) { return to + (from - to) * std::exp(-t / tau); }

// Exponential sweep that reaches `to` exactly at `length`.
inline double Sweep(double t, double length, double from, double to) {
    double x = std::clamp(t / length, 0.0, 1.0);
    return from * std::pow(to / from, x);
}

inline void MixInto(Buffer& out, const Buffer& in, double at, float gain) {
    size_t start = static_cast<size_t>(at * kSampleRate + 0.5);
    for (size_t i = 0; i < in.size() && start + i < out.size(); ++i) out[start + i] += gain * in[i];
}

// A short burst of band-passed noise: the contact of card edges and felt.
inline Buffer Click(Noise& noise, double centre, double q, double decay, double length = 0.03) {
    Buffer out = Silence(length);
    Biquad bp;
    bp.BandPass(centre, q);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = bp.Process(noise.Sample()) * static_cast<float>(Perc(TimeOf(i), 0.0004, decay));
    return out;
}

// A sine that drops in pitch: the body of a card landing on the table.
inline Buffer Thump(double from, double to, double decay, double length) {
    Buffer out = Silence(length);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(i);
        phase += 2.0 * kPi * Glide(t, from, to, 0.03) / kSampleRate;
        out[i] = static_cast<float>(std::sin(phase) * Perc(t, 0.002, decay));
    }
    return out;
}

// Noise through a band-pass whose centre follows `centre(t)`, shaped by `amp(t)`.
template <typename Centre, typename Amp>
Buffer FilteredNoise(Noise& noise, double length, double q, Centre centre, Amp amp) {
    Buffer out = Silence(length);
    Biquad bp;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(i);
        bp.BandPass(centre(t), q);
        out[i] = bp.Process(noise.Sample()) * static_cast<float>(amp(t));
    }
    return out;
}

// Mallet-like note: harmonics that die faster the higher they are.
inline Buffer Pluck(double freq, double length, double decay) {
    static constexpr double kHarmonics[] = {1.0, 0.32, 0.12, 0.07};
    Buffer out = Silence(length);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(i), v = 0.0;
        for (int k = 0; k < 4; ++k) {
            double f = freq * (k + 1);
            if (f > 12000.0) break;
            v += kHarmonics[k] * std::sin(2.0 * kPi * f * t) * Perc(t, 0.003, decay / (1.0 + 1.5 * k));
        }
        out[i] = static_cast<float>(v);
    }
    return out;
}

// Two-operator FM bell: a bright strike that settles into a pure tone.
inline Buffer Bell(double freq, double length, double decay, double ratio, double index) {
    Buffer out = Silence(length);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(i);
        double mod = index * std::exp(-t / 0.09) * std::sin(2.0 * kPi * freq * ratio * t);
        out[i] = static_cast<float>(std::sin(2.0 * kPi * freq * t + mod) * Perc(t, 0.002, decay));
    }
    return out;
}

// Brass-like note: a band-limited saw whose upper harmonics open with the
// envelope, plus a late gentle vibrato.
inline Buffer Brass(double freq, double length, double release) {
    Buffer out = Silence(length + release);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(i);
        double env = t < 0.025 ? t / 0.025 : (t < length ? 0.8 + 0.2 * std::exp(-(t - 0.025) / 0.05)
                                                         : 0.8 * std::exp(-(t - length) / (release / 4.0)));
        double vibrato = t > 0.18 ? 0.004 * std::sin(2.0 * kPi * 5.5 * t) : 0.0;
        phase += 2.0 * kPi * freq * (1.0 + vibrato) / kSampleRate;
        double brightness = 0.25 + 0.5 * env, v = 0.0, weight = 1.0;
        for (int k = 1; k * freq < 9000.0; ++k, weight *= brightness) v += weight * std::sin(k * phase) / k;
        out[i] = static_cast<float>(v * env);
    }
    return out;
}

// Band-limited saw pair a few hertz apart: the beating reads as a buzz.
inline Buffer Buzz(double freq, double detune, double length) {
    Buffer out = Silence(length);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(i), v = 0.0;
        for (int k = 1; k * (freq + detune) < 6000.0; ++k)
            v += (std::sin(2.0 * kPi * k * freq * t) + std::sin(2.0 * kPi * k * (freq + detune) * t)) / k;
        out[i] = static_cast<float>(v * 0.5);
    }
    return out;
}

// Small room: four damped combs in parallel, two all-passes in series.
inline void Reverb(Buffer& buf, float wet) {
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0.0f;
        float Process(float x) {
            float y = line[pos];
            store = y * 0.7f + store * 0.3f;
            line[pos] = x + store * 0.76f;
            pos = (pos + 1) % line.size();
            return y;
        }
    };
    struct AllPass {
        std::vector<float> line;
        size_t pos = 0;
        float Process(float x) {
            float delayed = line[pos];
            float y = delayed - x;
            line[pos] = x + delayed * 0.5f;
            pos = (pos + 1) % line.size();
            return y;
        }
    };
    Comb combs[] = {{std::vector<float>(1116)}, {std::vector<float>(1188)}, {std::vector<float>(1277)},
                    {std::vector<float>(1356)}};
    AllPass passes[] = {{std::vector<float>(556)}, {std::vector<float>(441)}};
    for (float& s : buf) {
        float sum = 0.0f;
        for (Comb& c : combs) sum += c.Process(s * 0.25f);
        for (AllPass& a : passes) sum = a.Process(sum);
        s += wet * sum;
    }
}

}  // namespace soundgen

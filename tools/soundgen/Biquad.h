// A two-pole filter for the sound effects.
#pragma once

#include <cmath>

#include "SampleBuffer.h"

namespace soundgen {

// Biquad from the well-known audio filter cookbook formulas; coefficients may
// be reset every sample for sweeps since the state is kept.
class Biquad {
public:
    void LowPass(double freq, double q) { Set(freq, q, Kind::Low); }
    void HighPass(double freq, double q) { Set(freq, q, Kind::High); }
    void BandPass(double freq, double q) { Set(freq, q, Kind::Band); }

    float Process(float x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }

private:
    enum class Kind { Low, High, Band };
    void Set(double freq, double q, Kind kind) {
        double w = 2.0 * kPi * freq / kSampleRate;
        double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double a0 = 1.0 + alpha;
        switch (kind) {
            case Kind::Low:
                b0_ = (1.0 - cw) / 2.0, b1_ = 1.0 - cw, b2_ = (1.0 - cw) / 2.0;
                break;
            case Kind::High:
                b0_ = (1.0 + cw) / 2.0, b1_ = -(1.0 + cw), b2_ = (1.0 + cw) / 2.0;
                break;
            case Kind::Band:  // 0 dB at the centre
                b0_ = alpha, b1_ = 0.0, b2_ = -alpha;
                break;
        }
        a1_ = -2.0 * cw;
        a2_ = 1.0 - alpha;
        b0_ /= a0, b1_ /= a0, b2_ /= a0, a1_ /= a0, a2_ /= a0;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace soundgen

#pragma once

// RNNoise over pieces of 480 samples at 48 kHz (full scale +-1.0), with its voice probability.

#include <QList>

#include "audio/span.h"

struct KorvantaRnnoise;

class RnnoiseDenoiser {
public:
    static constexpr int pieceSamples = 480;

    RnnoiseDenoiser(); // throws flog::exception "failed to create denoiser"
    ~RnnoiseDenoiser();
    RnnoiseDenoiser(const RnnoiseDenoiser&) = delete;
    RnnoiseDenoiser& operator=(const RnnoiseDenoiser&) = delete;

    // Denoises the piece in place (or, analyseOnly, only reads it); returns the voice probability.
    float process(audio::span<float> piece, bool analyseOnly);
    // A fresh state with the built-in model, in the same instance (no allocation).
    void reset();

private:
    KorvantaRnnoise* _state;
    QList<float> _scratch;
};

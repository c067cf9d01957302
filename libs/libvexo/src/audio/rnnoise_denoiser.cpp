/*
 * Scales float samples to the 16-bit range that RNNoise expects, runs one frame through it and,
 * when denoising, scales the result back.
 */
#include "audio/rnnoise_denoiser.h"

#include "core/flog.h"
#include "rnnoise.h"

namespace {
constexpr float toPcmScale = 32768.0f;
constexpr float fromPcmScale = 1.0f / 32768.0f;
} // namespace

RnnoiseDenoiser::RnnoiseDenoiser() : _state(korvanta_rnnoise_new()), _scratch(pieceSamples, 0.0f)
{
    if (!_state) {
        throw FLOG_EXCEPTION("failed to create denoiser");
    }
}

RnnoiseDenoiser::~RnnoiseDenoiser()
{
    korvanta_rnnoise_free(_state);
}

float RnnoiseDenoiser::process(audio::span<float> piece, bool analyseOnly)
{
    // A piece of another length stays untouched and counts as no voice.
    if (piece.size() != pieceSamples) {
        return 0.0f;
    }
    // Analysis scales and denoises in the scratch buffer, which leaves the caller's samples as
    // they were.
    float* work = analyseOnly ? _scratch.data() : piece.data();
    for (std::size_t i = 0; i < pieceSamples; ++i) {
        work[i] = piece[i] * toPcmScale;
    }
    const float probability = korvanta_rnnoise_process_frame(_state, work, work);
    if (!analyseOnly) {
        for (std::size_t i = 0; i < pieceSamples; ++i) {
            piece[i] *= fromPcmScale;
        }
    }
    return probability;
}

void RnnoiseDenoiser::reset()
{
    if (!korvanta_rnnoise_reset(_state)) {
        FLOG_ERROR << "denoiser reset failed";
    }
}

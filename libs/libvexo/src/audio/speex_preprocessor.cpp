/*
 * Feeds 16-bit frames at 48 kHz to speexdsp and keeps the spectrum of the latest one.
 */
#include "audio/speex_preprocessor.h"

#include <algorithm>

#include <speex/speex_preprocess.h>

#include "core/flog.h"

namespace {
constexpr int sampleRate = 48000;
}

SpeexPreprocessor::SpeexPreprocessor() : _state(speex_preprocess_state_init(frameSamples, sampleRate))
{
    if (!_state) {
        throw FLOG_EXCEPTION("failed to create preprocessor");
    }
    spx_int32_t size = 0;
    // The library reports its number of bins, so the buffer is sized once and analyse refills it
    // without allocating.
    speex_preprocess_ctl(_state, SPEEX_PREPROCESS_GET_PSD_SIZE, &size);
    _spectrum.assign(static_cast<std::size_t>(std::max(size, 0)), 0);
}

SpeexPreprocessor::~SpeexPreprocessor()
{
    speex_preprocess_state_destroy(_state);
}

void SpeexPreprocessor::analyse(const std::int16_t frame[frameSamples])
{
    // The run overwrites its input with processed samples, so it gets a copy.
    std::int16_t copy[frameSamples];
    std::copy(frame, frame + frameSamples, copy);
    speex_preprocess_run(_state, copy);
    speex_preprocess_ctl(_state, SPEEX_PREPROCESS_GET_PSD, _spectrum.data());
}

#pragma once

// The bare audio processing module configured as the processor configures it by default (echo
// canceller with metrics, noise suppression, adaptive digital gain), for comparisons of cost and
// of allocations with the chain.

#include <algorithm>
#include <memory>
#include <vector>

#include <webrtc/common.h>
#include <webrtc/modules/audio_processing/include/audio_processing.h>

namespace bareapm {

inline std::unique_ptr<webrtc::AudioProcessing> create()
{
    webrtc::Config config;
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    config.Set<webrtc::ExperimentalAgc>(new webrtc::ExperimentalAgc(false));
    std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create(config));
    const webrtc::StreamConfig mono(48000, 1);
    apm->Initialize({{mono, mono, mono, mono}});
    apm->echo_cancellation()->Enable(true);
    apm->echo_cancellation()->enable_metrics(true);
    apm->echo_cancellation()->enable_delay_logging(true);
    apm->noise_suppression()->set_level(webrtc::NoiseSuppression::kModerate);
    apm->noise_suppression()->Enable(true);
    apm->gain_control()->set_mode(webrtc::GainControl::kAdaptiveDigital);
    apm->gain_control()->Enable(true);
    return apm;
}

// One 10 ms piece: the render piece (from interleaved stereo) and then the capture piece.
inline void processPiece(webrtc::AudioProcessing& apm, const float* farStereo, const float* near,
                         std::vector<float>& render, std::vector<float>& capture)
{
    const webrtc::StreamConfig mono(48000, 1);
    for (std::size_t i = 0; i < 480; ++i) {
        render[i] = (farStereo[2 * i] + farStereo[2 * i + 1]) * 0.5f;
    }
    float* r = render.data();
    apm.ProcessReverseStream(&r, mono, mono, &r);
    std::copy(near, near + 480, capture.begin());
    float* c = capture.data();
    apm.set_stream_delay_ms(60);
    apm.ProcessStream(&c, mono, mono, &c);
}

} // namespace bareapm

#pragma once

// The mix of an application capture: one queue per application stream, summed a period at a
// time. A stream joins the mix once it holds primePeriods, so that the jitter of its deliveries
// leaves no gaps; one that runs dry waits for as much again. A queue keeps at most maxQueuedPeriods: a
// stream whose clock runs ahead loses its oldest frames instead of adding latency. Not locked:
// the back end holds its own lock around every call.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audioengine/backend.h"

namespace audioengine {

class AppCaptureMix {
public:
    static constexpr std::size_t periodSamples = static_cast<std::size_t>(periodFrames) * 2;
    static constexpr std::size_t primePeriods = 2;
    static constexpr std::size_t maxQueuedPeriods = 5;

    void add(std::uint32_t stream)
    {
        if (!find(stream)) {
            _queues.push_back(Queue { stream, {}, false });
            _queues.back().samples.reserve(periodSamples * (maxQueuedPeriods + 1));
        }
    }
    void remove(std::uint32_t stream)
    {
        _queues.erase(std::remove_if(_queues.begin(), _queues.end(),
                          [stream](const Queue& q) { return q.stream == stream; }),
            _queues.end());
    }
    bool has(std::uint32_t stream) const { return find(stream) != nullptr; }
    std::size_t streams() const { return _queues.size(); }

    // Appends interleaved stereo frames of a stream (unknown streams are ignored).
    void push(std::uint32_t stream, const float* stereo, std::size_t frames)
    {
        Queue* q = find(stream);
        if (!q) {
            return;
        }
        q->samples.insert(q->samples.end(), stereo, stereo + frames * 2);
        const std::size_t cap = periodSamples * maxQueuedPeriods;
        if (q->samples.size() > cap) {
            q->samples.erase(q->samples.begin(),
                q->samples.begin() + static_cast<std::ptrdiff_t>(q->samples.size() - cap));
        }
    }

    // One period of periodFrames stereo frames: the sum of every stream in the mix, zeros where
    // none has data.
    void mixPeriod(float* out)
    {
        std::fill(out, out + periodSamples, 0.0f);
        for (Queue& q : _queues) {
            if (!q.primed && q.samples.size() >= periodSamples * primePeriods) {
                q.primed = true;
            }
            if (!q.primed) {
                continue;
            }
            const std::size_t take = std::min(periodSamples, q.samples.size());
            for (std::size_t i = 0; i < take; ++i) {
                out[i] += q.samples[i];
            }
            q.samples.erase(q.samples.begin(), q.samples.begin() + static_cast<std::ptrdiff_t>(take));
            if (take < periodSamples) {
                q.primed = false;
            }
        }
    }

private:
    struct Queue {
        std::uint32_t stream;
        std::vector<float> samples;
        bool primed;
    };
    Queue* find(std::uint32_t stream)
    {
        for (Queue& q : _queues) {
            if (q.stream == stream) {
                return &q;
            }
        }
        return nullptr;
    }
    const Queue* find(std::uint32_t stream) const { return const_cast<AppCaptureMix*>(this)->find(stream); }
    std::vector<Queue> _queues;
};

} // namespace audioengine

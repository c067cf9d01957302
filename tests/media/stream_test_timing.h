#pragma once

// Stream timers for the tests that run streams against the relay in process: a stream connects
// and, once closed, deletes itself at once. Fits NetworkStream::Timing and VandrelStream::Timing.

#include <chrono>

template <typename Timing> Timing immediateStreamTiming()
{
    using namespace std::chrono_literals;
    Timing t;
    t.connectDelayMin = 0ms;
    t.connectDelayMax = 1ms;
    t.deleteDelayMin = 0ms;
    t.deleteDelayMax = 1ms;
    return t;
}

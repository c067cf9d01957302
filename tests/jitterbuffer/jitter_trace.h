#pragma once

// Seeded network traces for the jitter buffer: a sender emitting one packet per period and a
// network that delays, loses, bursts, reorders and duplicates them. Shared by the tests and the
// benchmark, so both drive the buffer the same way.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace jittertrace {

struct Arrival {
    std::int64_t time; // receiver clock, ms
    std::uint32_t timestamp; // sender timestamp, ms (wraps)
    std::uint32_t sequence; // sender packet number
};

struct Profile {
    std::uint32_t seed = 1;
    int packets = 2000;
    int period = 20;
    int jitter = 0; // uniform extra delay 0..jitter ms
    double loss = 0.0;
    double duplicate = 0.0;
    double burst = 0.0; // chance that a burst (a stall of burstLength ms) starts at a packet
    int burstLength = 200;
    double reorder = 0.0; // chance that a packet swaps its delay with the next one
    std::uint32_t startTimestamp = 0;
};

inline std::vector<Arrival> make(const Profile& p)
{
    std::mt19937 rng(p.seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> jitter(0, std::max(0, p.jitter));
    std::vector<std::int64_t> delays(static_cast<std::size_t>(p.packets));
    std::int64_t stallUntil = 0;
    for (int i = 0; i < p.packets; ++i) {
        const std::int64_t sent = std::int64_t(i) * p.period;
        std::int64_t delay = 30 + jitter(rng);
        if (chance(rng) < p.burst) {
            stallUntil = sent + p.burstLength;
        }
        if (sent + delay < stallUntil) {
            delay = stallUntil - sent; // everything queued during the stall arrives at once
        }
        delays[static_cast<std::size_t>(i)] = delay;
    }
    for (int i = 0; i + 1 < p.packets; ++i) {
        if (chance(rng) < p.reorder) {
            std::swap(delays[static_cast<std::size_t>(i)], delays[static_cast<std::size_t>(i + 1)]);
            delays[static_cast<std::size_t>(i)] += p.period;
        }
    }
    std::vector<Arrival> out;
    for (int i = 0; i < p.packets; ++i) {
        if (chance(rng) < p.loss) {
            continue;
        }
        const std::int64_t at = std::int64_t(i) * p.period + delays[static_cast<std::size_t>(i)];
        const Arrival a { at, p.startTimestamp + std::uint32_t(i) * std::uint32_t(p.period), std::uint32_t(i) };
        out.push_back(a);
        if (chance(rng) < p.duplicate) {
            out.push_back(Arrival { at + jitter(rng), a.timestamp, a.sequence });
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Arrival& a, const Arrival& b) { return a.time < b.time; });
    return out;
}

} // namespace jittertrace

/*
 * One process-wide atomic switch; relaxed order suffices because the flag publishes no other data
 * to its readers.
 */
#include "media/stream_flags.h"

#include <atomic>

namespace {
std::atomic<bool> g_allowDuplicateDownstreams { false };
}

bool streamflags::allowDuplicateDownstreams() { return g_allowDuplicateDownstreams.load(std::memory_order_relaxed); }

void streamflags::setAllowDuplicateDownstreams(bool allow)
{
    g_allowDuplicateDownstreams.store(allow, std::memory_order_relaxed);
}

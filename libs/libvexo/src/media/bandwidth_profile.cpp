/*
 * Stores rows per quality, each valid from a participant count on, and expands them into an array
 * indexed by that count. Every change of a row rebuilds the arrays, so a lookup needs just one
 * array access and one map access.
 */
#include "media/bandwidth_profile.h"

#include <algorithm>

#include "core/flog.h"

void BandwidthProfile::setProfileEntry(
    const QString& quality, int fromParticipants, const QString& encProfileName, int encIndex)
{
    _qualities[quality].entries[fromParticipants] = ProfileEntry { encProfileName, encIndex };
    rebuildIndexCache();
}

void BandwidthProfile::rebuildIndexCache()
{
    for (ProfileQuality& quality : _qualities) {
        quality.indexCache.clear();
        int applying = 0;
        // Relies on QMap iterating in ascending key order. Keys 1 and 4 give the array 0, 1, 1, 1,
        // 4: each position holds the last key reached, and position 0 is filler.
        for (auto it = quality.entries.cbegin(); it != quality.entries.cend(); ++it) {
            const int key = it.key();
            while (quality.indexCache.size() <= key) {
                const int position = static_cast<int>(quality.indexCache.size());
                quality.indexCache.append(position >= key ? key : applying);
            }
            applying = key;
        }
    }
}

ProfileEntry BandwidthProfile::findProfileEntry(const QString& quality, int participantCount) const
{
    const auto found = _qualities.constFind(quality);
    if (found == _qualities.cend()) {
        FLOG_WARNING << "profile quality not found" << flog::field("quality", quality);
        return {};
    }
    const QList<int>& cache = found->indexCache;
    if (cache.isEmpty()) {
        FLOG_WARNING << "profile quality contains no entries" << flog::field("quality", quality);
        return {};
    }
    // Counts past the largest key use the last position: with keys 1 and 4, nine participants read
    // position 4.
    const int position = std::max(1, std::min(static_cast<int>(cache.size()) - 1, participantCount));
    const int key = cache[position];
    const auto entry = found->entries.constFind(key);
    if (entry == found->entries.cend()) {
        FLOG_ERROR << "profile entry was found in index cache but not in map!"
                   << flog::field("partCount", position) << flog::field("profileIndex", key)
                   << flog::field("quality", quality);
        return {};
    }
    return *entry;
}

/*
 * Holds one random string for the whole run and builds request ids and time-stamped names by
 * joining it with a counter or a date. The string sits behind a function-local static, so whoever
 * asks first creates it, even code in another file's static initialisation. Reads and the
 * overwrite share it without a lock, so a replacement must not overlap with other threads.
 */
#include "core/utils.h"

#include "core/flog.h"

#include <atomic>
#include <cstdio>
#include <random>

namespace utils {

namespace {

std::atomic<std::uint32_t> requestCounter { 0 };

std::string& launchIdStorage()
{
    static std::string id = randomString(launchIdLength);
    return id;
}

// Generates the id during static initialisation, before main and before other threads exist.
const bool launchIdReady = !launchIdStorage().empty();

} // namespace

std::string randomString(int length)
{
    if (length <= 0) {
        return {};
    }
    std::random_device source;
    std::mt19937 generator(source());
    // uniform_int_distribution rejects out-of-range draws, so no index is favoured.
    std::uniform_int_distribution<int> index(0, launchIdAlphabetSize - 1);
    std::string result(static_cast<std::size_t>(length), '\0');
    for (char& c : result) {
        c = launchIdAlphabet[index(generator)];
    }
    return result;
}

std::string launchId()
{
    (void)launchIdReady;
    return launchIdStorage();
}

void overwriteLaunchId(const std::string& id)
{
    // Logged before the assignment, while the old id can still be reported as prev.
    FLOG_DEBUG << "overwriting launch id" << flog::field("prev", launchIdStorage()) << flog::field("next", id);
    launchIdStorage() = id;
}

std::string nextRequestId()
{
    // fetch_add returns the value before the increment: a fresh counter gives 000000, then 000001.
    // Concurrent callers get different numbers until the 32-bit counter wraps.
    const std::uint32_t value = requestCounter.fetch_add(1, std::memory_order_relaxed);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(value));
    return launchIdStorage() + digits;
}

QString timestampedLaunchId(const QDateTime& time)
{
    return QStringLiteral("%1-%2").arg(
        time.toString(QStringLiteral("yyyyMMdd-HHmm")), QString::fromStdString(launchIdStorage()));
}

namespace detail {
void setRequestCounterForTesting(std::uint32_t value)
{
    requestCounter.store(value);
}
} // namespace detail

} // namespace utils

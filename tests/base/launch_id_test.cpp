/*
 * Covers the process-wide launch id, the random strings drawn from the same alphabet, and the
 * request ids that append a counter to the launch id. The id and the counter are shared by all
 * tests in the process, so tests that need a known counter set it first, and the one that
 * overwrites the id puts it back.
 */
#include "core/utils.h"
#include "qt_print.h"

#include <set>
#include <thread>

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The ranges 0-7 and 9 leave out 8. The star also accepts the empty string, which the zero length
// case needs.
const QRegularExpression idCharacters(QStringLiteral("^[a-z0-79]*$"));

bool usesAlphabetOnly(const std::string& text)
{
    return idCharacters.match(QString::fromStdString(text)).hasMatch();
}

TEST(LaunchId, TwentyCharactersOfTheAlphabetWithoutEight)
{
    const std::string id = utils::launchId();
    EXPECT_EQ(id.size(), 20u);
    EXPECT_TRUE(usesAlphabetOnly(id)) << id;
    EXPECT_EQ(id.find('8'), std::string::npos);
    EXPECT_EQ(utils::launchId(), id) << "the id is fixed for the process";
}

TEST(LaunchId, AlphabetIsTheLettersAndDigitsButEight)
{
    EXPECT_STREQ(utils::launchIdAlphabet, "abcdefghijklmnopqrstuvwxyz012345679");
    EXPECT_EQ(utils::launchIdAlphabetSize, 35);
}

TEST(LaunchId, RandomStringLengthsAndCharacters)
{
    for (int length : { 0, 1, 7, 20, 4096 }) {
        const std::string text = utils::randomString(length);
        EXPECT_EQ(text.size(), static_cast<std::size_t>(length));
        EXPECT_TRUE(usesAlphabetOnly(text)) << text;
    }
    // A negative length is treated like 0.
    EXPECT_EQ(utils::randomString(-3), "");
}

TEST(LaunchId, RandomStringsUseTheWholeAlphabetAndDiffer)
{
    // With 20000 draws each of the 35 characters is expected about 571 times, so a missing one
    // points to a fault in the selection and not to chance.
    const std::string text = utils::randomString(20000);
    const std::set<char> seen(text.begin(), text.end());
    EXPECT_EQ(seen.size(), 35u) << "every character of the alphabet appears in a long string";
    EXPECT_NE(utils::randomString(20), utils::randomString(20)) << "a new seed for every call";
}

TEST(RequestId, LaunchIdFollowedByAtLeastSixDigits)
{
    struct Case {
        std::uint32_t counter;
        const char* suffix;
    };
    const Case cases[] = {
        { 0, "000000" },
        { 1, "000001" },
        { 999999, "999999" },
        { 1000000, "1000000" },
        { 4294967295u, "4294967295" },
    };
    // The number is padded to six digits but never cut, so 1000000 keeps all seven. The largest
    // counter has to stay last, because the wrap check after the loop continues from it.
    for (const Case& c : cases) {
        utils::detail::setRequestCounterForTesting(c.counter);
        EXPECT_EQ(utils::nextRequestId(), utils::launchId() + c.suffix) << c.counter;
    }
    // The counter wraps after 2^32 ids.
    EXPECT_EQ(utils::nextRequestId(), utils::launchId() + "000000");
}

TEST(RequestId, ConsecutiveCallsCountUp)
{
    utils::detail::setRequestCounterForTesting(0);
    EXPECT_EQ(utils::nextRequestId(), utils::launchId() + "000000");
    EXPECT_EQ(utils::nextRequestId(), utils::launchId() + "000001");
    EXPECT_EQ(utils::nextRequestId(), utils::launchId() + "000002");
}

TEST(RequestId, UniqueUnderEightThreads)
{
    constexpr int threadCount = 8;
    constexpr int perThread = 20000;
    std::vector<std::vector<std::string>> ids(threadCount);
    std::vector<std::thread> threads;
    // The outer vector already has its final size and each thread fills only its own list, so the
    // threads share nothing but the request counter.
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&ids, t] {
            ids[static_cast<std::size_t>(t)].reserve(perThread);
            for (int i = 0; i < perThread; ++i) {
                ids[static_cast<std::size_t>(t)].push_back(utils::nextRequestId());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::string> all;
    for (const auto& list : ids) {
        all.insert(list.begin(), list.end());
    }
    // The set drops duplicates, so any repeated id would leave fewer than 8 * 20000 = 160000
    // entries.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(threadCount * perThread));
}

TEST(LaunchId, TimestampedLaunchIdUsesTheGivenTime)
{
    // The seconds are dropped, not rounded: 08:07:59 gives 0807.
    const QDateTime time(QDate(2024, 5, 1), QTime(8, 7, 59));
    EXPECT_EQ(utils::timestampedLaunchId(time),
        QStringLiteral("20240501-0807-") + QString::fromStdString(utils::launchId()));
}

TEST(LaunchId, OverwriteLaunchIdReplacesTheIdEverywhere)
{
    // Saved so that it can be restored at the end; later tests in this process would otherwise see
    // the replacement.
    const std::string original = utils::launchId();
    utils::overwriteLaunchId("abcdefghij0123456799");
    utils::detail::setRequestCounterForTesting(42);
    EXPECT_EQ(utils::launchId(), "abcdefghij0123456799");
    EXPECT_EQ(utils::nextRequestId(), "abcdefghij0123456799000042");
    EXPECT_TRUE(utils::timestampedLaunchId(QDateTime::currentDateTime())
                    .endsWith(QLatin1String("-abcdefghij0123456799")));
    utils::overwriteLaunchId(original);
}

} // namespace

// The line layout: tag, time stamp, message padding, fields, location and colour codes.

#include "flog_test_support.h"

#include <gtest/gtest.h>

using flogtest::fixedStamp;
using flogtest::lineOf;

namespace {

const std::string ESC = "\x1b";

std::string spaces(std::size_t count)
{
    return std::string(count, ' ');
}

struct PlainLineCase {
    const char* name;
    flog::level lvl;
    std::string message;
    bool extraField;
    std::string expected;
};

class PlainLine : public ::testing::TestWithParam<PlainLineCase> { };

TEST_P(PlainLine, MatchesTheLayout)
{
    const PlainLineCase& c = GetParam();
    const std::string line = lineOf(c.lvl, [&](flog::record& rec) {
        if (!c.message.empty()) {
            rec << c.message;
        }
        if (c.extraField) {
            rec << flog::field("roomId", 7);
        }
    });
    EXPECT_EQ(line, c.expected);
}

const std::string msg20 = "room entered (20 ch)";
const std::string msg54(54, 'm');
const std::string msg55(55, 'm');
const std::string head = std::string("INFO") + fixedStamp;

INSTANTIATE_TEST_SUITE_P(Layout, PlainLine,
    ::testing::Values(PlainLineCase { "short_message", flog::info_level, msg20, true,
                          head + " " + msg20 + spaces(35) + "func=main roomId=7\n" },
        PlainLineCase {
            "empty_message", flog::info_level, "", false, head + " " + spaces(55) + "func=main\n" },
        PlainLineCase {
            "exactly_54_bytes", flog::info_level, msg54, false, head + " " + msg54 + " func=main\n" },
        PlainLineCase { "55_bytes", flog::info_level, msg55, false, head + " " + msg55 + " func=main\n" },
        // 14 bytes of UTF-8 for 7 characters: padding counts bytes.
        PlainLineCase { "utf8_counts_bytes", flog::info_level,
            "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", false,
            head + " \xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4" + spaces(41) + "func=main\n" },
        PlainLineCase { "debug", flog::debug_level, "d", false,
            std::string("DEBU") + fixedStamp + " d" + spaces(54) + "func=main\n" },
        PlainLineCase { "warning", flog::warning_level, "w", false,
            std::string("WARN") + fixedStamp + " w" + spaces(54) + "func=main\n" },
        PlainLineCase { "error", flog::error_level, "e", false,
            std::string("ERRO") + fixedStamp + " e" + spaces(54) + "func=main\n" },
        PlainLineCase { "critical_has_location", flog::critical_level, "c", false,
            std::string("CRIT") + fixedStamp + " c" + spaces(54)
                + "func=main location=src/app/main.cpp:42\n" },
        PlainLineCase { "unknown_level", 7, "u", false,
            std::string("UNKO") + fixedStamp + " u" + spaces(54) + "func=main\n" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineLayout, FirstFieldStartsAtColumn86ForShortMessages)
{
    for (std::size_t length : { 0u, 1u, 30u, 54u }) {
        const std::string line
            = lineOf(flog::info_level, [&](flog::record& rec) { rec << std::string(length, 'x'); });
        EXPECT_EQ(line.find("func="), 85u) << "message length " << length;
    }
    const std::string longLine
        = lineOf(flog::info_level, [](flog::record& rec) { rec << std::string(55, 'x'); });
    EXPECT_EQ(longLine.find("func="), 86u);
}

TEST(LineLayout, ValuesAreWrittenRawInFieldOrder)
{
    const std::string line = lineOf(flog::info_level, [](flog::record& rec) {
        rec << "a b" << flog::field("k1", "v 1") << flog::field("k2", std::string("x=y"))
            << flog::field("k1", 2);
    });
    EXPECT_EQ(line, head + " a b" + spaces(52) + "func=main k1=v 1 k2=x=y k1=2\n");
}

TEST(LineLayout, ControlCharactersAreEscapedInMessagesAndValues)
{
    const struct {
        const char* name;
        std::string raw;
        std::string written;
    } cases[] = {
        { "line feed", "a\nINFO[2024-05-01 08:15:42.007] forged",
            "a\\nINFO[2024-05-01 08:15:42.007] forged" },
        { "carriage return", "a\rb", "a\\rb" },
        { "both", "a\r\nb", "a\\r\\nb" },
        { "tab", "a\tb", "a\\x09b" },
        { "escape (colour code)", "\x1b[31mred", "\\x1b[31mred" },
        { "delete", std::string("a\x7f"), "a\\x7f" },
        { "zero byte", std::string("a\0b", 3), "a\\x00b" },
        { "text outside ASCII stays", "Grüße 🎉", "Grüße 🎉" },
        { "backslash stays", "C:\\n", "C:\\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string inMessage = lineOf(flog::info_level, [&](flog::record& rec) { rec << c.raw; });
        const std::string inValue
            = lineOf(flog::info_level, [&](flog::record& rec) { rec << "m" << flog::field("k", c.raw); });
        for (const std::string& line : { inMessage, inValue }) {
            EXPECT_NE(line.find(c.written), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), line.size() - 1) << "the line's end is its only line break";
            EXPECT_EQ(line.find('\r'), std::string::npos);
        }
        // The padding counts what is written, so the fields keep their column.
        if (c.written.size() < 54) {
            const std::string padded = lineOf(flog::info_level, [&](flog::record& rec) { rec << c.raw; });
            EXPECT_EQ(padded.find("func="), 85u) << padded;
        }
    }
}

TEST(LineColours, InfoLineWithColourMatchesTheCodeTable)
{
    const std::string line = lineOf(
        flog::info_level, [](flog::record& rec) { rec << "hi" << flog::field("k", "v"); }, true);
    const std::string L = ESC + "[m";
    const std::string K = ESC + "[38;5;244m";
    const std::string R = ESC + "[m";
    EXPECT_EQ(line,
        L + "INFO" + K + fixedStamp + " " + L + "hi" + R + " " + spaces(52) + K + "func=" + L + "main" + R
            + " " + K + "k=" + L + "v" + R + "\n");
}

TEST(LineColours, CriticalLocationIsColoured)
{
    const std::string line = lineOf(
        flog::critical_level, [](flog::record&) {}, true);
    const std::string L = ESC + "[38;5;165m";
    const std::string K = ESC + "[38;5;244m";
    const std::string R = ESC + "[m";
    EXPECT_EQ(line,
        L + "CRIT" + K + fixedStamp + " " + spaces(55) + K + "func=" + L + "main" + R + K + " location=" + L
            + "src/app/main.cpp:42" + R + "\n");
}

TEST(LineColours, LevelCodes)
{
    EXPECT_EQ(flog::level_color(0), ESC + "[38;5;73m");
    EXPECT_EQ(flog::level_color(1), ESC + "[m");
    EXPECT_EQ(flog::level_color(2), ESC + "[38;5;214m");
    EXPECT_EQ(flog::level_color(3), ESC + "[38;5;160m");
    EXPECT_EQ(flog::level_color(4), ESC + "[38;5;165m");
    EXPECT_STREQ(flog::level_color(7), "");
    EXPECT_STREQ(flog::level_color(-1), "");
    EXPECT_EQ(flog::key_color(), ESC + "[38;5;244m");
    EXPECT_EQ(flog::color_reset(), ESC + "[m");
}

TEST(LineColours, UnknownLevelHasNoLevelColour)
{
    const std::string line = lineOf(
        7, [](flog::record& rec) { rec << "u"; }, true);
    EXPECT_EQ(line.rfind("UNKO" + ESC + "[38;5;244m", 0), 0u) << line;
}

TEST(LineColours, NoEscapeWithoutColour)
{
    for (flog::level lvl = 0; lvl <= 4; ++lvl) {
        const std::string line = lineOf(
            lvl, [](flog::record& rec) { rec << "m" << flog::field("a", 1); }, false);
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    }
}

TEST(TimeStamp, UtcWithZeroPaddedMilliseconds)
{
    EXPECT_EQ(flog::format_timestamp(flogtest::fixedTicks), "[2024-05-01 08:15:42.007]");
    EXPECT_EQ(flog::format_timestamp(0), "[1970-01-01 00:00:00.000]");
    // Sub-millisecond ticks are cut, not rounded.
    EXPECT_EQ(flog::format_timestamp(9466847999999999), "[1999-12-31 23:59:59.999]");
    EXPECT_EQ(flog::format_timestamp(9517824000000000), "[2000-02-29 00:00:00.000]");
    EXPECT_EQ(flog::format_timestamp(flogtest::fixedTicks).size() + 4, 29u);
}

TEST(TimeStamp, RecordsTakeTheSystemClockWithoutTheSeam)
{
    using ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto before
        = std::chrono::duration_cast<ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
    const flog::record rec("f.cpp", 1, "f", flog::info_level, nullptr);
    const auto after
        = std::chrono::duration_cast<ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_GE(rec.timestamp, before);
    EXPECT_LE(rec.timestamp, after);
}

TEST(LevelNames, TagsNamesAndParsing)
{
    const struct {
        flog::level lvl;
        const char* tag;
        const char* name;
    } table[]
        = { { 0, "DEBU", "debug" }, { 1, "INFO", "info" }, { 2, "WARN", "warning" }, { 3, "ERRO", "error" },
              { 4, "CRIT", "critical" }, { 7, "UNKO", "unknown" }, { -1, "UNKO", "unknown" } };
    for (const auto& row : table) {
        std::ostringstream tag;
        flog::level_tag(tag, row.lvl);
        EXPECT_EQ(tag.str(), row.tag);
        EXPECT_STREQ(flog::level_to_string(row.lvl), row.name);
    }

    const struct {
        const char* text;
        flog::level expected;
    } parse[] = { { "debug", 0 }, { "info", 1 }, { "warn", 2 }, { "WARN", 2 }, { "Warn", 2 },
        { "warning", 2 }, { "WARNING", 2 }, { "error", 3 }, { "critical", 4 }, { "CriTical", 4 },
        { "verbose", 1 }, { "warn ", 1 }, { "", 1 }, { "crit", 1 }, { "unknown", 1 } };
    for (const auto& row : parse) {
        EXPECT_EQ(flog::level_from_string(row.text, 1), row.expected) << '"' << row.text << '"';
    }
    EXPECT_EQ(flog::level_from_string("nonsense", -5), -5);
}

} // namespace

/*
 * Pins down which texts the e-mail and URL matchers accept, using tables that pair each text with
 * the expected answer. The last test covers the warning box on a machine without a screen: the
 * call must return, and its title and text must end up in one log record. That test reads the
 * process-wide log capture, which it empties first.
 */
#include "base/message_box.h"
#include "base/text_patterns.h"
#include "log_capture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

TEST(TextPatterns, EmailAddresses)
{
    // Rows sit on both sides of a limit: "jo@" passes and "j@" fails, so two characters are the
    // least allowed before the "@".
    const std::pair<const char*, bool> cases[] = {
        { "jo@example.com", true }, { "john.doe@example.com", true },
        { "first.middle.last@mail-host.org", true }, { "a+b_c!d#e%f&g@x.io", true },
        { "j@example.com", false }, // one character before the "@"
        { "john@localhost", false }, // no dot in the domain
        { "john@mail.example.com", false }, // three labels
        { "john@example.com.", false }, { "john example@example.com", false }, { "@example.com", false },
        { "john@", false }, { "", false }, { "mailto:john@example.com", false },
        { "john@example.com and more", false }, // the whole text must match
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(utils::isEmailAddress(QString::fromUtf8(text)), expected) << text;
    }
}

TEST(TextPatterns, Urls)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://korvanta.example", true },
        { "https://korvanta.example:8443/path/to?x=1&y=2#frag", true },
        { "http://user:pw@host.example/", true },
        { "ftp://files.example", true },
        { "mailto:john@example.com", true }, // scheme without "//"
        { "korvanta://cmd/joinRoom?roomId=1", true },
        { "www.korvanta.example", true },
        { "www.korvanta.example/page", true },
        { "korvanta.example", false }, // bare host without scheme or "www."
        { "sub.korvanta.example/path", false },
        { "https://", false }, // nothing after the "//"
        { "ht://host.example", false }, // scheme of two letters
        { "https://host.example and more", false },
        { "", false },
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(utils::isUrl(QString::fromUtf8(text)), expected) << text;
    }
}

TEST(WarningMessageBox, WithoutAScreenItGoesToTheLogAndReturns)
{
    // Records of earlier tests would otherwise be counted in the size check below.
    LogCapture::instance().clear();
    utils::showWarningMessageBox(QStringLiteral("korvanta"), QStringLiteral("korvanta is already running."));
    const auto records = LogCapture::instance().records();
    // Fatal on purpose, because records[0] must exist for the lines that follow.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::warning_level);
    EXPECT_EQ(records[0].field("title"), "korvanta");
    EXPECT_EQ(records[0].field("text"), "korvanta is already running.");
}

} // namespace

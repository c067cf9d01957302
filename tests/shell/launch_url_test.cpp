#include <gtest/gtest.h>

#include "qt_print.h"

#include "appcore/command_line_options.h"
#include "appcore/launch_url_handler.h"
#include "core/utils.h"
#include "log_capture.h"

namespace {

struct LinkCase {
    const char* name;
    QStringList arguments;
    QString expectedUrl; // the launch link kept; empty: none
    std::string expectedMessage; // the one record written; empty: none
    std::string expectedField; // its url or urlString field
};

TEST(LaunchUrlTest, KeepsValidLinksAndLogsThemMasked)
{
    const LinkCase cases[] = {
        { "no link", {}, {}, {}, {} },
        { "token masked, room kept", { "--url=https://app.example/join?token=s3cret&roomId=42" },
            "https://app.example/join?token=s3cret&roomId=42", "got url string from command line",
            "https://app.example/join?roomId=42&token=..." },
        { "positional link behaves as the option", { "https://app.example/join?token=s3cret&roomId=42" },
            "https://app.example/join?token=s3cret&roomId=42", "got url string from command line",
            "https://app.example/join?roomId=42&token=..." },
        { "command link credentials", { "--url", "korvanta://cmd/login?username=anna&password=pw" },
            "korvanta://cmd/login?username=anna&password=pw", "got url string from command line",
            "korvanta://cmd/login?username=...&password=..." },
        { "link without secrets", { "--url=korvanta://cmd/joinRoom?companyId=c&roomId=r" },
            "korvanta://cmd/joinRoom?companyId=c&roomId=r", "got url string from command line",
            "korvanta://cmd/joinRoom?companyId=c&roomId=r" },
        { "password in the user info", { "--url=https://bob:hunter2@app.example/join?roomId=1" },
            "https://bob:hunter2@app.example/join?roomId=1", "got url string from command line",
            "https://bob@app.example/join?roomId=1" },
        { "invalid link never shows its secrets",
            { "--url=http://[::1?token=abc&password=pw&roomId=7&magicToken=m&exitUrl=https://x" }, {},
            "invalid url given on command line",
            "http://[::1?token=...&password=...&roomId=7&magicToken=...&exitUrl=..." },
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture::instance().clear();
        QStringList arguments = c.arguments;
        arguments.prepend(QStringLiteral("korvanta"));
        const CommandLineOptions options(arguments);
        const LaunchUrlHandler handler(options, nullptr);

        EXPECT_EQ(handler.url(), c.expectedUrl.isEmpty() ? QUrl() : QUrl(c.expectedUrl));
        const auto records = LogCapture::instance().records();
        if (c.expectedMessage.empty()) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].message, c.expectedMessage);
        const bool valid = !c.expectedUrl.isEmpty();
        EXPECT_EQ(records[0].level, valid ? flog::info_level : flog::warning_level);
        EXPECT_EQ(records[0].field(valid ? "url" : "urlString"), c.expectedField);
        EXPECT_TRUE(records[0].hasField("obj"));
    }
}

TEST(LaunchUrlTest, EverySecretKeyIsMaskedInBothForms)
{
    for (const QString& key : utils::secretQueryKeys()) {
        SCOPED_TRACE(key.toStdString());
        const QString secret = QStringLiteral("V4lue-of-") + key;
        const QString valid = QStringLiteral("https://app.example/x?roomId=1&%1=%2").arg(key, secret);
        const QString invalid = QStringLiteral("http://[::1/x?roomId=1&%1=%2&subroomId=2").arg(key, secret);
        for (const QString& link : { valid, invalid }) {
            LogCapture::instance().clear();
            const CommandLineOptions options({ QStringLiteral("korvanta"), QStringLiteral("--url=") + link });
            const LaunchUrlHandler handler(options, nullptr);
            const auto records = LogCapture::instance().records();
            ASSERT_EQ(records.size(), 1u);
            const std::string logged = records[0].field(link == valid ? "url" : "urlString");
            EXPECT_EQ(logged.find(secret.toStdString()), std::string::npos) << logged;
            EXPECT_NE(logged.find((key + QStringLiteral("=...")).toStdString()), std::string::npos) << logged;
            EXPECT_NE(logged.find("roomId=1"), std::string::npos) << logged;
        }
    }
}

TEST(LaunchUrlTest, MaskingRawTextStopsAtTheNextItem)
{
    const QStringList keys = { QStringLiteral("token"), QStringLiteral("password") };
    const std::pair<const char*, const char*> cases[] = {
        { "a?token=1&b=2", "a?token=...&b=2" },
        { "a?TOKEN=1&Password=2&c=3", "a?TOKEN=...&Password=...&c=3" },
        { "token=only", "token=..." },
        { "a?token=&b=2", "a?token=...&b=2" },
        { "a?b=token", "a?b=token" },
        { "no secrets here", "no secrets here" },
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LaunchUrlHandler::maskQueryValues(QString::fromLatin1(text), keys),
            QString::fromLatin1(expected));
    }
}

} // namespace

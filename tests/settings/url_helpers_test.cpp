/*
 * Checks which URLs yield a stream name and that the name is the decoded path without its first
 * slash.
 */
#include <QUrl>

#include <gtest/gtest.h>

#include "settings/url_helpers.h"

namespace {

TEST(UrlPathWithoutLeadingSlashTest, streamNameIsTheDecodedPath)
{
    struct Case {
        const char* url;
        const char* expected; // nullptr: a null string
    };
    // Just one slash is removed, so //double leaves /double, and %2F becomes a plain slash, while
    // the port, query and fragment are left out.
    const Case cases[] = {
        { "https://media.example.net/face%20stream", "face stream" },
        { "https://media.example.net/abc/def", "abc/def" },
        { "https://media.example.net//double", "/double" },
        { "https://media.example.net", "" },
        { "https://media.example.net/", "" },
        { "wss://media.example.net:4433/a%2Fb?x=1#y", "a/b" },
        { "relative/path", nullptr },
        { "/absolute/path", nullptr },
        { "file:///tmp/stream", nullptr },
        { "http://exa mple.net/x", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const QString result = urlPathWithoutLeadingSlash(QUrl(QString::fromUtf8(c.url)));
        // A null QString compares equal to an empty one, so the null cases need isNull().
        if (c.expected)
            EXPECT_EQ(result, QString::fromUtf8(c.expected));
        else
            EXPECT_TRUE(result.isNull()) << result.toStdString();
    }
    EXPECT_TRUE(urlPathWithoutLeadingSlash(QUrl()).isNull());
}

} // namespace

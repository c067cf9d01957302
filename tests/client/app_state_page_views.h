#pragma once

// The page views of the app-state views in client tests on the harness (test_client.h): what the
// analytics' dry run would have sent, read from its log records. The dry run logs them only with
// the analytics' debug output, which follows the developer mode; a test program that reads them
// prepares its start with DryRunAnalytics (or the same two calls in its own environment).

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include "analytics.h"
#include "app_core/app_core.h"
#include "client_test_support.h"
#include "log_capture.h"

// The start with the analytics' dry run and its debug output.
class DryRunAnalytics : public ::testing::Environment {
public:
    void SetUp() override
    {
        AppCore::setDevModeOptionForTesting(true);
        Analytics::setDryRunByDefaultForTesting(true);
    }
};

// The urls of the app-state page views ("/AppState/LoginView", ...), in the order they came.
inline QStringList appStatePageViews()
{
    QStringList urls;
    for (const CapturedRecord& record :
        LogCapture::instance().withMessage("[Analytics] would send [dryRun] event:")) {
        const QJsonObject event
            = QJsonDocument::fromJson(QByteArray::fromStdString(record.field("jsonString"))).object();
        const QString url = event.value(QStringLiteral("url")).toString();
        if (event.value(QStringLiteral("name")).toString() == QLatin1String("pageview")
            && url.startsWith(QLatin1String("/AppState/")))
            urls.append(url);
    }
    return urls;
}

// Waits until the app-state page views from index `from` on are as many as `expected`, then
// compares them: each appearance of a view is one page view, in the order the views appeared.
// Names are given without the "/AppState/" prefix.
inline ::testing::AssertionResult appStatePageViewsFrom(qsizetype from, const QStringList& expected)
{
    spinUntil([&] { return appStatePageViews().size() - from >= expected.size(); });
    QStringList seen = appStatePageViews().mid(from);
    seen.replaceInStrings(QStringLiteral("/AppState/"), QString());
    if (seen == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "page views [" << seen.join(QLatin1Char(' ')).toStdString() << "], not ["
        << expected.join(QLatin1Char(' ')).toStdString() << "]";
}

// Waits until the last app-state page view is that of `view` (named without the prefix) and
// gives the number of page views so far: the mark from which a test reads the next ones.
inline qsizetype appStatePageViewsAfter(const QString& view)
{
    const QString url = QStringLiteral("/AppState/") + view;
    spinUntil([&] {
        const QStringList seen = appStatePageViews();
        return !seen.isEmpty() && seen.last() == url;
    });
    return appStatePageViews().size();
}

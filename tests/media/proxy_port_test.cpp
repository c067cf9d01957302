/*
 * Checks two small mappings: which port ProxyManager hands out under each kind of Qt application
 * proxy, and which text a media enum value becomes in a log line.
 */
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "media/bandwidth_manager.h"
#include "media/proxy_manager.h"
#include "media/stream_enums.h"

namespace {

TEST(ProxyPortTest, PortFollowsApplicationProxy)
{
    // The application proxy is process-wide state, so the test begins from a known NoProxy and
    // sets it again at the end for later tests.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    EXPECT_EQ(ProxyManager::effectivePort(8888), 8888);
    EXPECT_EQ(ProxyManager::effectivePort(-1), -1);

    for (auto type : { QNetworkProxy::HttpProxy, QNetworkProxy::Socks5Proxy }) {
        // Under either proxy type the argument no longer matters: 8888 and -1 both come out as
        // 443.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(type, QStringLiteral("127.0.0.1"), 3128));
        EXPECT_EQ(ProxyManager::effectivePort(8888), 443);
        EXPECT_EQ(ProxyManager::effectivePort(-1), 443);
    }
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

TEST(MediaEnumTest, KeysInLogs)
{
    EXPECT_EQ(flog::detail::formatValue(BandwidthManager::Reduced), "Reduced");
    // 7 matches no key of Mode, so the formatter falls back to a fixed word.
    EXPECT_EQ(flog::detail::formatValue(static_cast<BandwidthManager::Mode>(7)), "invalid");
    EXPECT_EQ(flog::detail::formatValue(Media::Type::Video), "Video");
    EXPECT_EQ(flog::detail::formatValue(StreamState::Live), "Live");
    EXPECT_EQ(flog::detail::formatValue(StreamContent::VideoScreen), "VideoScreen");
    EXPECT_EQ(flog::detail::formatValue(static_cast<StreamDir::Type>(9)), "invalid");
    EXPECT_EQ(flog::detail::formatValue(StreamQuality::HighQuality), "HighQuality");
}

} // namespace

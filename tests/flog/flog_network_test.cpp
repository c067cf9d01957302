// Printed forms of network and multimedia values.

#include "base/flog_network.h"

#include <QCameraFormat>
#include <QHostAddress>
#include <QSslError>
#include <QVideoFrame>

#include <gtest/gtest.h>

namespace {

template <typename T> std::string formatted(const T& value)
{
    return flog::field("k", value).value;
}

TEST(NetworkForms, AddressesAndTlsErrors)
{
    EXPECT_EQ(formatted(QHostAddress("192.168.1.20")), "192.168.1.20");
    EXPECT_EQ(formatted(QHostAddress("::1")), "::1");
    EXPECT_EQ(formatted(QHostAddress()), "");
    const QSslError error(QSslError::CertificateExpired);
    EXPECT_EQ(formatted(error), error.errorString().toStdString());
    EXPECT_FALSE(formatted(error).empty());
}

TEST(NetworkForms, ProxyTypes)
{
    const struct {
        QNetworkProxy::ProxyType type;
        const char* expected;
    } table[] = {
        { QNetworkProxy::DefaultProxy, "DefaultProxy" },
        { QNetworkProxy::Socks5Proxy, "Socks5Proxy" },
        { QNetworkProxy::NoProxy, "NoProxy" },
        { QNetworkProxy::HttpProxy, "HttpProxy" },
        { QNetworkProxy::HttpCachingProxy, "HttpCachingProxy" },
        { QNetworkProxy::FtpCachingProxy, "FtpCachingProxy" },
        { static_cast<QNetworkProxy::ProxyType>(7), "Unknown Type" },
    };
    for (const auto& row : table) {
        EXPECT_EQ(formatted(row.type), row.expected);
    }
}

TEST(NetworkForms, ProxiesNeverShowCredentials)
{
    EXPECT_EQ(formatted(QNetworkProxy(QNetworkProxy::NoProxy, "ignored.example", 1)),
        "QNetworkProxy[type=NoProxy]");
    EXPECT_EQ(formatted(QNetworkProxy(QNetworkProxy::HttpProxy, "proxy.example", 3128)),
        "QNetworkProxy[type=HttpProxy,host=proxy.example,port=3128,hasCredentials=no]");
    const std::string withUser
        = formatted(QNetworkProxy(QNetworkProxy::Socks5Proxy, "socks.example", 1080, "alice", "s3cret"));
    EXPECT_EQ(withUser, "QNetworkProxy[type=Socks5Proxy,host=socks.example,port=1080,hasCredentials=yes]");
    EXPECT_EQ(withUser.find("alice"), std::string::npos);
    EXPECT_EQ(withUser.find("s3cret"), std::string::npos);
    EXPECT_EQ(formatted(QNetworkProxy(QNetworkProxy::HttpProxy, "h", 1, "", "onlypass")),
        "QNetworkProxy[type=HttpProxy,host=h,port=1,hasCredentials=yes]");
}

TEST(NetworkForms, ProxyCapabilitiesInFixedOrder)
{
    EXPECT_EQ(formatted(QNetworkProxy::Capabilities()), "");
    EXPECT_EQ(formatted(QNetworkProxy::Capabilities(QNetworkProxy::HostNameLookupCapability
                  | QNetworkProxy::TunnelingCapability | QNetworkProxy::CachingCapability)),
        "TunnelingCapability,CachingCapability,HostNameLookupCapability");
    EXPECT_EQ(formatted(QNetworkProxy::Capabilities(QNetworkProxy::ListeningCapability
                  | QNetworkProxy::UdpTunnelingCapability | QNetworkProxy::SctpTunnelingCapability)),
        "ListeningCapability,UdpTunnelingCapability");
}

TEST(MultimediaForms, PixelFormatsFramesAndCameraFormats)
{
    EXPECT_EQ(formatted(QVideoFrameFormat::Format_NV12), "Format_NV12");
    EXPECT_EQ(formatted(QVideoFrameFormat::Format_Invalid), "Format_Invalid");
    const QVideoFrame frame(QVideoFrameFormat(QSize(64, 48), QVideoFrameFormat::Format_YUV420P));
    EXPECT_EQ(formatted(frame), "QVideoFrame[size=QSize[64x48],pf=Format_YUV420P]");
    EXPECT_EQ(formatted(QVideoFrame()), "QVideoFrame[size=QSize[-1x-1],pf=Format_Invalid]");
    EXPECT_EQ(formatted(QCameraFormat()), "CameraFormat{null}");
}

TEST(NetworkForms, UsableInMessages)
{
    flog::record rec("f.cpp", 1, "f", flog::info_level, nullptr);
    rec << "proxy " << QNetworkProxy(QNetworkProxy::NoProxy) << " at "
        << QHostAddress(QHostAddress::LocalHost);
    EXPECT_EQ(rec.messageText(), "proxy QNetworkProxy[type=NoProxy] at 127.0.0.1");
}

} // namespace

/*
 * Stream operators that turn Qt network, camera and video values into log text. Composite values
 * are printed through the operators of their parts, such as a proxy through its type and a frame
 * through its pixel format. Where Qt offers only debug output for an enum, the text is first
 * collected in a string through QDebug.
 */
#include "base/flog_network.h"

#include <array>

#include <QCameraFormat>
#include <QDebug>
#include <QHostAddress>
#include <QSize>
#include <QSslError>
#include <QVideoFrame>

std::ostream& operator<<(std::ostream& out, const QHostAddress& value)
{
    return out << value.toString();
}

std::ostream& operator<<(std::ostream& out, const QSslError& value)
{
    return out << value.errorString();
}

std::ostream& operator<<(std::ostream& out, QNetworkProxy::ProxyType value)
{
    // The switch has no default; a value outside the listed types falls through to "Unknown Type".
    switch (value) {
    case QNetworkProxy::DefaultProxy:
        return out << "DefaultProxy";
    case QNetworkProxy::Socks5Proxy:
        return out << "Socks5Proxy";
    case QNetworkProxy::NoProxy:
        return out << "NoProxy";
    case QNetworkProxy::HttpProxy:
        return out << "HttpProxy";
    case QNetworkProxy::HttpCachingProxy:
        return out << "HttpCachingProxy";
    case QNetworkProxy::FtpCachingProxy:
        return out << "FtpCachingProxy";
    }
    return out << "Unknown Type";
}

std::ostream& operator<<(std::ostream& out, const QNetworkProxy& value)
{
    out << "QNetworkProxy[type=" << value.type();
    // NoProxy has no host or port worth printing, so it gives just "QNetworkProxy[type=NoProxy]".
    if (value.type() != QNetworkProxy::NoProxy) {
        // Either a user name or a password alone counts as credentials; the log gets yes or no.
        const bool hasCredentials = !value.user().isEmpty() || !value.password().isEmpty();
        out << ",host=" << value.hostName() << ",port=" << value.port()
            << ",hasCredentials=" << (hasCredentials ? "yes" : "no");
    }
    return out << ']';
}

std::ostream& operator<<(std::ostream& out, QNetworkProxy::Capabilities value)
{
    // The table order fixes the output order, whatever order the flags were set in.
    static constexpr std::array<std::pair<QNetworkProxy::Capability, const char*>, 5> names { {
        { QNetworkProxy::TunnelingCapability, "TunnelingCapability" },
        { QNetworkProxy::ListeningCapability, "ListeningCapability" },
        { QNetworkProxy::UdpTunnelingCapability, "UdpTunnelingCapability" },
        { QNetworkProxy::CachingCapability, "CachingCapability" },
        { QNetworkProxy::HostNameLookupCapability, "HostNameLookupCapability" },
    } };
    // Puts commas between names only: tunneling plus caching gives
    // "TunnelingCapability,CachingCapability", and an empty set prints nothing.
    bool first = true;
    for (const auto& [flag, name] : names) {
        if (!value.testFlag(flag)) {
            continue;
        }
        if (!first) {
            out << ',';
        }
        first = false;
        out << name;
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const QCameraFormat& value)
{
    out << "CameraFormat{";
    // A null format has no meaningful rates or resolution, so it is printed as
    // "CameraFormat{null}".
    if (value.isNull()) {
        return out << "null}";
    }
    return out << "maxFPS=" << value.maxFrameRate() << ",minFPS=" << value.minFrameRate()
               << ",pf=" << value.pixelFormat() << ",resolution=" << value.resolution() << '}';
}

std::ostream& operator<<(std::ostream& out, const QVideoFrame& value)
{
    return out << "QVideoFrame[size=" << value.size() << ",pf=" << value.pixelFormat() << ']';
}

std::ostream& operator<<(std::ostream& out, QVideoFrameFormat::PixelFormat value)
{
    QString text;
    // The temporary QDebug ends with this statement and flushes, so text is complete on the next
    // line.
    QDebug(&text).noquote().nospace() << value;
    // Quotation marks that QDebug may put around the name are removed.
    return out << text.remove(QLatin1Char('"'));
}

std::ostream& operator<<(std::ostream& out, QVideoFrame::HandleType value)
{
    QString text;
    QDebug(&text).noquote().nospace() << value;
    return out << text;
}

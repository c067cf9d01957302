/*
 * Wraps Qt's process-wide QNetworkInformation object and passes its state on in this class's own
 * enumerations. The constructor obtains the back end and connects its change signals; the getters
 * ask it afresh each time, so no copy of the state can go stale. Everything hangs on the
 * _information pointer: while it is null, the getters return their defaults and no change signal
 * is forwarded.
 */
#include "appservices/network_information.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QPointer>

#include "core/flog.h"

namespace {

using QtReachability = QNetworkInformation::Reachability;
using QtTransportMedium = QNetworkInformation::TransportMedium;

// These checks hold the public enumerations to Qt's numbers, as the header promises. Should a
// value shift on either side, the build stops here instead of QML seeing a wrong state.
static_assert(
    static_cast<int>(NetworkInformation::Reachability::Unknown) == static_cast<int>(QtReachability::Unknown));
static_assert(static_cast<int>(NetworkInformation::Reachability::Disconnected)
    == static_cast<int>(QtReachability::Disconnected));
static_assert(
    static_cast<int>(NetworkInformation::Reachability::Local) == static_cast<int>(QtReachability::Local));
static_assert(
    static_cast<int>(NetworkInformation::Reachability::Site) == static_cast<int>(QtReachability::Site));
static_assert(
    static_cast<int>(NetworkInformation::Reachability::Online) == static_cast<int>(QtReachability::Online));
static_assert(static_cast<int>(NetworkInformation::TransportMedium::Unknown)
    == static_cast<int>(QtTransportMedium::Unknown));
static_assert(static_cast<int>(NetworkInformation::TransportMedium::Ethernet)
    == static_cast<int>(QtTransportMedium::Ethernet));
static_assert(static_cast<int>(NetworkInformation::TransportMedium::Cellular)
    == static_cast<int>(QtTransportMedium::Cellular));
static_assert(
    static_cast<int>(NetworkInformation::TransportMedium::WiFi) == static_cast<int>(QtTransportMedium::WiFi));
static_assert(static_cast<int>(NetworkInformation::TransportMedium::Bluetooth)
    == static_cast<int>(QtTransportMedium::Bluetooth));

// Qt's back end on Linux that reads NetworkManager over the system bus.
constexpr QStringView backendName = u"networkmanager";

// Written without a default label, so compilers that check enumeration switches can warn about a
// new Qt value. At run time, a value not listed leaves the switch and becomes Unknown.
NetworkInformation::Reachability toReachability(QtReachability value)
{
    switch (value) {
    case QtReachability::Disconnected:
        return NetworkInformation::Reachability::Disconnected;
    case QtReachability::Local:
        return NetworkInformation::Reachability::Local;
    case QtReachability::Site:
        return NetworkInformation::Reachability::Site;
    case QtReachability::Online:
        return NetworkInformation::Reachability::Online;
    case QtReachability::Unknown:
        break;
    }
    return NetworkInformation::Reachability::Unknown;
}

// Works like toReachability(): WiFi (3) stays WiFi (3), and a medium without a case of its own is
// reported as Unknown.
NetworkInformation::TransportMedium toTransportMedium(QtTransportMedium value)
{
    switch (value) {
    case QtTransportMedium::Ethernet:
        return NetworkInformation::TransportMedium::Ethernet;
    case QtTransportMedium::Cellular:
        return NetworkInformation::TransportMedium::Cellular;
    case QtTransportMedium::WiFi:
        return NetworkInformation::TransportMedium::WiFi;
    case QtTransportMedium::Bluetooth:
        return NetworkInformation::TransportMedium::Bluetooth;
    case QtTransportMedium::Unknown:
        break;
    }
    return NetworkInformation::TransportMedium::Unknown;
}

} // namespace

NetworkInformation::NetworkInformation(QObject* parent)
    : QObject(parent)
{
    // Qt keeps the loaded back end for the rest of the process; a second load of the same name
    // only hands it back.
    if (QNetworkInformation::instance() == nullptr && !QNetworkInformation::loadBackendByName(backendName)) {
        FLOG_WARNING << "no network information: Qt's NetworkManager back end did not load; the network "
                        "counts as unknown"
                     << flog::objField(this);
        // Leaves _information null, so available() is false and the object remains usable with its
        // default values.
        return;
    }
    _information = QNetworkInformation::instance();
    if (_information == nullptr) {
        return;
    }
    // Logs the name actually in use, which can differ from backendName if another back end was
    // loaded earlier.
    FLOG_INFO << "network information from Qt's back end" << flog::objField(this)
              << flog::field("backend", _information->backendName());
    // The enumeration types differ, so the value is converted on its way. Passing this as the
    // context ends the connection when this object is destroyed, before the lambda could use a
    // dangling pointer.
    connect(_information, &QNetworkInformation::reachabilityChanged, this,
        [this](QtReachability value) { emit reachabilityChanged(toReachability(value)); });
    connect(_information, &QNetworkInformation::transportMediumChanged, this,
        [this](QtTransportMedium value) { emit transportMediumChanged(toTransportMedium(value)); });
    // A bool needs no conversion, so the signal is connected straight to the signal of the same
    // name.
    connect(_information, &QNetworkInformation::isBehindCaptivePortalChanged, this,
        &NetworkInformation::isBehindCaptivePortalChanged);
    connect(
        _information, &QNetworkInformation::isMeteredChanged, this, &NetworkInformation::isMeteredChanged);
}

NetworkInformation::~NetworkInformation() = default;

NetworkInformation* NetworkInformation::instance()
{
    // Lives as long as the application object; its first use makes it.
    static QPointer<NetworkInformation> information;
    // The QPointer turns null when the application deletes its child, so a later call makes a new
    // object instead of returning a dangling pointer. If no application object exists yet, the new
    // one has no parent and nothing deletes it.
    if (information.isNull()) {
        information = new NetworkInformation(QCoreApplication::instance());
    }
    return information.data();
}

NetworkInformation::Reachability NetworkInformation::reachability() const
{
    // Unknown stands both for a missing back end and for one that can't tell; available()
    // separates the two.
    return _information ? toReachability(_information->reachability()) : Reachability::Unknown;
}

NetworkInformation::TransportMedium NetworkInformation::transportMedium() const
{
    return _information ? toTransportMedium(_information->transportMedium()) : TransportMedium::Unknown;
}

bool NetworkInformation::isBehindCaptivePortal() const
{
    // The pointer test comes first and short-circuits, so a missing back end reads as false.
    // isMetered() does the same.
    return _information && _information->isBehindCaptivePortal();
}

bool NetworkInformation::isMetered() const
{
    return _information && _information->isMetered();
}

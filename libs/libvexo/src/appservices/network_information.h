#pragma once

// The operating system's network state for QML: reachability, transport medium, captive portal
// and metered connection, with the values of Qt's QNetworkInformation. Qt offers no QML type for
// it, so this one object of the process stands in; it loads Qt's NetworkManager back end once.
// Without that back end (no NetworkManager on the system bus, no plugin) every value stays
// Unknown or false, and the fact is logged once.

#include <QObject>

class QNetworkInformation;

class NetworkInformation : public QObject {
    Q_OBJECT
    // QML names the values with their enumeration: NetworkInformation.Reachability.Online.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(Reachability reachability READ reachability NOTIFY reachabilityChanged)
    Q_PROPERTY(TransportMedium transportMedium READ transportMedium NOTIFY transportMediumChanged)
    Q_PROPERTY(bool isBehindCaptivePortal READ isBehindCaptivePortal NOTIFY isBehindCaptivePortalChanged)
    Q_PROPERTY(bool isMetered READ isMetered NOTIFY isMeteredChanged)
    // A back end was loaded; false: the values above never change.
    Q_PROPERTY(bool available READ available CONSTANT)
public:
    // The same names and numbers as QNetworkInformation's.
    enum class Reachability { Unknown, Disconnected, Local, Site, Online };
    Q_ENUM(Reachability)
    enum class TransportMedium { Unknown, Ethernet, Cellular, WiFi, Bluetooth };
    Q_ENUM(TransportMedium)

    // Loads the back end (once per process, which is all Qt allows).
    explicit NetworkInformation(QObject* parent = nullptr);
    ~NetworkInformation() override;

    // The process's instance, made on first use; owned by native code.
    static NetworkInformation* instance();

    Reachability reachability() const;
    TransportMedium transportMedium() const;
    bool isBehindCaptivePortal() const;
    bool isMetered() const;
    bool available() const { return _information != nullptr; }

signals:
    void reachabilityChanged(NetworkInformation::Reachability reachability);
    void transportMediumChanged(NetworkInformation::TransportMedium transportMedium);
    void isBehindCaptivePortalChanged(bool isBehindCaptivePortal);
    void isMeteredChanged(bool isMetered);

private:
    QNetworkInformation* _information = nullptr;
};

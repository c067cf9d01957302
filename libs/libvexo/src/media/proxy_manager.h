#pragma once

#include <QObject>

// Chooses and applies the proxy through which the client connects.
class ProxyManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The port a long-lived connection dials: `port` without an application proxy, else 443, the
    // one port every proxy lets through. Any thread.
    static int effectivePort(int port);
};

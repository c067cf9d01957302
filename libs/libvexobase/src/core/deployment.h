#pragma once

// The peers this build talks to, chosen when it is built: "production" (the maker's hosts and
// key pins) or "local" (every service on 127.0.0.1 with a locally generated CA and server key).
// The values live in one generated source file.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace deployment {

QString name();
bool isLocal();

QString platformApiHost();
int platformApiPort();
QString userStreamHost();
int userStreamPort();
QString mediaHost();
int mediaPort();
QString updateHost();
int updatePort();

// Network check: the zone of the "_vexocheck" SRV names, its staging twin, the name server the
// check asks first (empty: the system resolver) and the IPv4 name server an SRV look-up retries
// through.
QString checkZone();
QString checkStagingZone();
QString checkNameServer();
QString fallbackNameServer();
// Proxy test: the pinned host and port a connection through a proxy must reach, and the host whose
// http and https URLs the system proxy configuration is asked about.
QString proxyTestHost();
int proxyTestPort();
QString proxyQueryHost();

// The company whose members are offered the insider update channel.
QString internalCompanyId();

// SHA-256 digests of the pinned servers' SubjectPublicKeyInfo, 64 lower-case hex digits each.
QStringList pins();
// PEM of extra root certificates trusted besides the system's and the built-in ones (the local
// CA of a local deployment; empty in production).
QByteArray extraRootCertificatePem();

} // namespace deployment

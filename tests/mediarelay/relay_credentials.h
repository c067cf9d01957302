#pragma once

// Relay options with the local server key (or the second key, signed by the same CA but not
// pinned), for every test that runs the media relay in process.

#include "media_relay.h"
#include "test_certificates.h"

#include <QFile>

namespace relaytest {

inline mediarelay::RelayOptions localRelayOptions(bool secondKey = false)
{
    mediarelay::RelayOptions options;
    QFile cert(QString::fromUtf8(secondKey ? testcerts::secondCertificatePath : testcerts::serverCertificatePath));
    cert.open(QIODevice::ReadOnly);
    options.certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
    QFile key(QString::fromUtf8(secondKey ? testcerts::secondKeyPath : testcerts::serverKeyPath));
    key.open(QIODevice::ReadOnly);
    options.privateKey = QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem);
    return options;
}

} // namespace relaytest

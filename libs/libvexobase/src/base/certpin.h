#pragma once

// Public-key pinning: a server is accepted only when the SHA-256 digest of its certificate's
// SubjectPublicKeyInfo is one of the deployment's pins.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>

namespace certpin {

// True when the certificate's key digest is pinned. Otherwise false with an error record.
// Callable from any thread.
bool checkCertificatePinning(const QSslCertificate& certificate);

// SHA-256 over the DER SubjectPublicKeyInfo of the certificate's key (32 bytes; empty when the
// certificate cannot be read).
QByteArray publicKeyDigest(const QSslCertificate& certificate);

// The pins in their order, 32 raw bytes each.
const QList<QByteArray>& pinnedDigests();

} // namespace certpin

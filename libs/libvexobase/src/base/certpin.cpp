/*
 * Accepts a certificate when the SHA-256 of its DER public key equals one of the deployment's
 * pins. The pins are turned from hex into raw bytes once and kept in a static list, against which
 * checkCertificatePinning() compares the digest that publicKeyDigest() computes through OpenSSL. A
 * null certificate, an unreadable one and one without a match all end in false.
 */
#include "base/certpin.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QCryptographicHash>
#include <QStringList>

#include "core/deployment.h"
#include "core/flog.h"

namespace certpin {

namespace {

QList<QByteArray> decodePins()
{
    QList<QByteArray> digests;
    for (const QString& pin : deployment::pins()) {
        // A pin of 64 hex digits becomes 32 raw bytes, the length of a SHA-256 digest.
        digests.append(QByteArray::fromHex(pin.toLatin1()));
    }
    return digests;
}

// Decoded once, before main; read-only afterwards.
const QList<QByteArray>& pinList()
{
    static const QList<QByteArray> pins = decodePins();
    return pins;
}

// Exists for its initialiser, which makes pinList() decode during static initialisation.
[[maybe_unused]] const bool pinsDecodedAtStart = !pinList().isEmpty();

QString joinedHex(const QList<QByteArray>& digests)
{
    QStringList texts;
    for (const QByteArray& digest : digests) {
        texts.append(QString::fromLatin1(digest.toHex()));
    }
    return QStringLiteral("[") + texts.join(QLatin1Char(',')) + QStringLiteral("]");
}

} // namespace

const QList<QByteArray>& pinnedDigests()
{
    return pinList();
}

QByteArray publicKeyDigest(const QSslCertificate& certificate)
{
    const QByteArray der = certificate.toDer();
    // d2i_X509 advances the pointer it is given, so it gets a separate cursor.
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    X509* x509 = d2i_X509(nullptr, &cursor, der.size());
    if (x509 == nullptr) {
        return {};
    }
    // With a null pointer, i2d_X509_PUBKEY allocates the buffer itself, hence the OPENSSL_free
    // below.
    unsigned char* spki = nullptr;
    const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(x509), &spki);
    QByteArray digest;
    if (length > 0) {
        digest = QCryptographicHash::hash(QByteArrayView(spki, length), QCryptographicHash::Sha256);
    }
    OPENSSL_free(spki);
    X509_free(x509);
    return digest;
}

bool checkCertificatePinning(const QSslCertificate& certificate)
{
    if (certificate.isNull()) {
        FLOG_ERROR << "failed during certificate pinning check because the certificate is null";
        return false;
    }
    const QByteArray digest = publicKeyDigest(certificate);
    for (const QByteArray& pin : pinList()) {
        // An empty digest means an unreadable certificate and must not match even an empty pin.
        if (!digest.isEmpty() && pin == digest) {
            return true;
        }
    }
    const QStringList commonNames = certificate.subjectInfo(QSslCertificate::CommonName);
    FLOG_ERROR << "certificate pinning check failed"
               << flog::field("certPubKeyHash", QString::fromLatin1(digest.toHex()))
               << flog::field("pinned_public_keys", joinedHex(pinList()))
               << flog::field("cn_list",
                      QStringLiteral("[") + commonNames.join(QLatin1Char(',')) + QStringLiteral("]"));
    return false;
}

} // namespace certpin

/*
 * Sets the root certificates of Qt's default TLS configuration from three sources: the system
 * list, the bundled files and optional extra roots of the deployment. initialize registers the
 * embedded resources before installRootCertificates opens the bundle paths. A bundled file or a
 * non-blank deployment value that yields no certificate ends the installation with an exception.
 */
#include "base/certificates.h"

#include <QFile>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>

#include "core/deployment.h"
#include "core/flog.h"
#include "core/utils.h"

// Stands outside the namespace because Q_INIT_RESOURCE must not be used inside one.
static void registerCertificateResources()
{
    // Also registered by a static initialiser of the resource object; doing it twice is harmless.
    Q_INIT_RESOURCE(korvanta_certs);
}

namespace certificates {

namespace {

// An unset value selects the generated list; a set but empty list is an override too and yields no
// bundle files.
std::optional<QStringList>& bundleFilesOverride()
{
    static std::optional<QStringList> files;
    return files;
}

QSslCertificate certFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FLOG_EXCEPTION("failed to open certificate file")
            << flog::field("file", utils::anonymizePath(path));
    }
    // Takes the first certificate found in the file, so each bundle file adds one root.
    const QSslCertificate certificate(&file, QSsl::Pem);
    if (certificate.isNull()) {
        throw FLOG_EXCEPTION("certificate in file is not valid")
            << flog::field("file", utils::anonymizePath(path));
    }
    return certificate;
}

QList<QSslCertificate> extraRoots()
{
    const QByteArray pem = deployment::extraRootCertificatePem();
    if (pem.trimmed().isEmpty()) {
        return {};
    }
    const QList<QSslCertificate> roots = QSslCertificate::fromData(pem, QSsl::Pem);
    if (roots.isEmpty()) {
        throw FLOG_EXCEPTION("extra root certificate of the deployment is not valid")
            << flog::field("deployment", deployment::name());
    }
    return roots;
}

QList<QSslCertificate> withoutDuplicates(const QList<QSslCertificate>& certificates)
{
    QList<QSslCertificate> unique;
    QSet<QSslCertificate> seen;
    for (const QSslCertificate& certificate : certificates) {
        if (!seen.contains(certificate)) {
            seen.insert(certificate);
            unique.append(certificate);
        }
    }
    return unique;
}

} // namespace

QStringList bundleFiles()
{
    const auto& override = bundleFilesOverride();
    return override ? *override : detail::generatedBundleFiles();
}

QStringList missingBundleRoots()
{
    return detail::generatedMissingRoots();
}

void initialize()
{
    registerCertificateResources();
    installRootCertificates();
}

void installRootCertificates()
{
    // Starts from the system list rather than the current default, so repeated calls do not pile
    // up roots. The default is replaced only after all sources were read, so an exception leaves
    // the old one in place.
    QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    for (const QString& path : bundleFiles()) {
        roots.append(certFromFile(path));
    }
    roots.append(extraRoots());

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(withoutDuplicates(roots));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

namespace detail {

void setBundleFilesForTesting(std::optional<QStringList> files)
{
    bundleFilesOverride() = std::move(files);
}

} // namespace detail

} // namespace certificates

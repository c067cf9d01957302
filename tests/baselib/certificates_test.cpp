/*
 * Tests how the process-wide list of trusted roots is put together and how a server key is
 * compared with the pinned digests. The trust store tests rebuild the expected list from its
 * sources, namely the system, the bundled files and the deployment's extra root, and compare it
 * with what initialize() installed. They also feed in bad bundle files and expect an exception
 * with nothing installed. The pinning tests check digests against values computed at build time,
 * then the verdict and log record for each kind of certificate. Because the trust store tests
 * change global TLS settings, their fixture saves and restores them.
 */
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "base/certificates.h"
#include "base/certpin.h"
#include "core/deployment.h"
#include "log_capture.h"
#include "test_certificates.h"

namespace {

// Uses EXPECT because an ASSERT cannot return from a function with a return value. If the file
// does not open, the test is marked failed and the caller goes on with a null certificate.
QSslCertificate certificateFrom(const char* path)
{
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

// Returns the value of the first field with this key. The "<missing>" marker keeps an absent field
// distinct from one that is present but empty.
std::string fieldOf(const flog::exception& e, const std::string& key)
{
    for (const flog::field& f : e.fields) {
        if (f.key == key) {
            return f.value;
        }
    }
    return "<missing>";
}

// Restores the process-wide TLS configuration and the bundle list after each test.
class TrustStore : public ::testing::Test {
protected:
    void SetUp() override { _saved = QSslConfiguration::defaultConfiguration(); }
    void TearDown() override
    {
        // TearDown also runs after a fatal assertion, so a replaced bundle list does not reach the
        // next test.
        certificates::detail::setBundleFilesForTesting(std::nullopt);
        QSslConfiguration::setDefaultConfiguration(_saved);
    }

    QSslConfiguration _saved;
};

TEST_F(TrustStore, BundleHoldsTheRootsTheBuildFound)
{
    const QStringList files = certificates::bundleFiles();
    // Each root is either carried or named as missing; together they are the sixteen.
    EXPECT_EQ(files.size() + certificates::missingBundleRoots().size(), 16);
    EXPECT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        ASSERT_TRUE(path.startsWith(":/certs/")) << path.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_FALSE(QSslCertificate(file.readAll(), QSsl::Pem).isNull()) << path.toStdString();
    }
    // Conditional because this root may be among those reported as missing in the build.
    if (files.contains(":/certs/lets-encrypt-isrgrootx1.crt")) {
        QFile file(":/certs/lets-encrypt-isrgrootx1.crt");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QSslCertificate(file.readAll(), QSsl::Pem).subjectInfo(QSslCertificate::CommonName),
            QStringList { "ISRG Root X1" });
    }
    // The resource carries exactly the listed roots, each once.
    QStringList carried;
    for (const QString& name : QDir(":/certs").entryList(QDir::Files)) {
        carried << ":/certs/" + name;
    }
    // Both lists are sorted because the bundle's own order need not match the directory's.
    QStringList listed = files;
    listed.sort();
    carried.sort();
    EXPECT_EQ(listed, carried);
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()).size(), files.size());
}

TEST_F(TrustStore, InstalledStoreIsTheUnionWithoutDuplicates)
{
    certificates::initialize();
    const QList<QSslCertificate> installed = QSslConfiguration::defaultConfiguration().caCertificates();
    const QSet<QSslCertificate> unique(installed.begin(), installed.end());
    EXPECT_EQ(unique.size(), installed.size()) << "the installed list holds duplicates";

    // The expected store is collected here independently of initialize(). A set absorbs roots that
    // occur in more than one source.
    QSet<QSslCertificate> expected;
    for (const QSslCertificate& root : QSslConfiguration::systemCaCertificates()) {
        expected.insert(root);
    }
    int bundleAlsoInSystem = 0;
    for (const QString& path : certificates::bundleFiles()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QSslCertificate root(file.readAll(), QSsl::Pem);
        // Must come before the insert; afterwards contains() would be true for every root and the
        // count would prove nothing.
        bundleAlsoInSystem += expected.contains(root) ? 1 : 0;
        expected.insert(root);
    }
    for (const QSslCertificate& root :
        QSslCertificate::fromData(deployment::extraRootCertificatePem(), QSsl::Pem)) {
        expected.insert(root);
    }
    // Set equality works in both directions: a source that was left out fails, and so does a root
    // that came from nowhere.
    EXPECT_EQ(unique, expected);
    // The system's store carries the bundle's roots too here, so the deduplication did real work.
    EXPECT_GT(bundleAlsoInSystem, 0);
    if (deployment::isLocal()) {
        EXPECT_TRUE(unique.contains(certificateFrom(testcerts::caCertificatePath)));
    }
}

TEST_F(TrustStore, MissingOrBrokenBundleFileStopsWithoutInstalling)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString broken = dir.path() + "/broken.crt";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The PEM markers are in place but the body is not a certificate, so the file opens and the
    // failure comes from parsing it.
    file.write("-----BEGIN CERTIFICATE-----\nnot a certificate\n-----END CERTIFICATE-----\n");
    // Closing flushes the buffered text to disk before initialize() reads it.
    file.close();

    const struct {
        QString path;
        const char* message;
    } cases[] = {
        { ":/certs/DigiCertGlobalRootCA-removed.crt", "failed to open certificate file" },
        { broken, "certificate in file is not valid" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        // Starting from an empty list makes the final check meaningful: anything found there
        // afterwards was put there by the failed call.
        before.setCaCertificates({});
        QSslConfiguration::setDefaultConfiguration(before);

        // The usable root comes before the bad path. Code that installed roots one at a time would
        // already have added the first when the second failed, and the last check would catch it.
        certificates::detail::setBundleFilesForTesting(
            QStringList { certificates::bundleFiles().value(0), c.path });
        try {
            certificates::initialize();
            // Records the failure without leaving the loop body, so the check for a partial store
            // still runs.
            ADD_FAILURE() << "no exception";
        } catch (const flog::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(fieldOf(e, "file"), c.path.toStdString());
        }
        EXPECT_TRUE(QSslConfiguration::defaultConfiguration().caCertificates().isEmpty())
            << "a partial store was installed";
    }
}

TEST(CertificatePinning, DigestIsTheSubjectPublicKeyInfoHash)
{
    // The build computed these with the openssl tool; the check computes its own.
    EXPECT_EQ(certpin::publicKeyDigest(certificateFrom(testcerts::serverCertificatePath)).toHex(),
        QByteArray(testcerts::serverPin));
    EXPECT_EQ(certpin::publicKeyDigest(certificateFrom(testcerts::secondCertificatePath)).toHex(),
        QByteArray(testcerts::secondPin));
    // The pinned digests are the deployment's hex pins, decoded in order, 32 bytes each.
    const QList<QByteArray>& digests = certpin::pinnedDigests();
    // Fatal because the loop uses the same index for both lists.
    ASSERT_EQ(digests.size(), deployment::pins().size());
    for (qsizetype i = 0; i < digests.size(); ++i) {
        EXPECT_EQ(digests[i].size(), 32);
        // toHex() writes lowercase digits, so a pin configured in uppercase would fail this
        // comparison.
        EXPECT_EQ(digests[i].toHex(), deployment::pins()[i].toLatin1());
    }
    if (deployment::isLocal()) {
        EXPECT_TRUE(digests.contains(QByteArray::fromHex(testcerts::serverPin)));
    }
}

TEST(CertificatePinning, AcceptsOnlyPinnedKeys)
{
    if (!deployment::isLocal()) {
        GTEST_SKIP() << "the local server key is pinned only in a local deployment";
    }
    QStringList pins;
    for (const QString& pin : deployment::pins()) {
        pins << pin;
    }
    // Rebuilds the text the log field should hold: pins aa and bb give "[aa,bb]", in configured
    // order and without spaces.
    const std::string pinList = "[" + pins.join(',').toStdString() + "]";

    // The second row matters most: its certificate comes from the same CA as the pinned one, yet
    // must be refused, so a valid chain alone is not enough. An empty digest means the three key
    // fields are not compared, as for the null certificate, which has no key to hash.
    const struct {
        const char* name;
        QSslCertificate certificate;
        bool accepted;
        const char* message; // empty: no record at all
        std::string digest;
        std::string commonNames;
    } cases[] = {
        { "pinned server key", certificateFrom(testcerts::serverCertificatePath), true, "", "", "" },
        { "key signed by the same CA, not pinned", certificateFrom(testcerts::secondCertificatePath), false,
            "certificate pinning check failed", testcerts::secondPin, "[localhost]" },
        { "root certificate", certificateFrom(testcerts::caCertificatePath), false,
            "certificate pinning check failed",
            certpin::publicKeyDigest(certificateFrom(testcerts::caCertificatePath)).toHex().toStdString(),
            "[Korvanta Local CA]" },
        { "null certificate", QSslCertificate(), false,
            "failed during certificate pinning check because the certificate is null", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& logs = LogCapture::instance();
        // Cleared for each row, since the checks below count the records of a single call.
        logs.clear();
        EXPECT_EQ(certpin::checkCertificatePinning(c.certificate), c.accepted);
        const auto records = logs.records();
        // The accepted key must pass silently, so even one record here is a failure.
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].message, c.message);
        EXPECT_EQ(records[0].level, flog::error_level);
        if (!c.digest.empty()) {
            EXPECT_EQ(records[0].field("certPubKeyHash"), c.digest);
            EXPECT_EQ(records[0].field("pinned_public_keys"), pinList);
            EXPECT_EQ(records[0].field("cn_list"), c.commonNames);
        }
    }
}

} // namespace

/*
 * Compares the generated build values and the deployment's hosts, ports and pins with the settings
 * the build passes in through the environment. Small helpers read those settings and use OpenSSL
 * to load certificates, hash their public keys and verify their signatures. The tests for local
 * and production peers exclude each other through deployment::isLocal(), so a run skips one of
 * them, while the checks on the generated certificates run for both.
 */
#include "core/buildinfo.h"
#include "core/deployment.h"
#include "qt_print.h"
#include "test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <string>
#include <vector>

#include <memory>

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The build settings, handed to the test through its environment (so changing one recompiles
// nothing but the generated values).
QString expected(const char* setting)
{
    // The prefix is joined to the short name, so expected("VERSION") reads
    // KORVANTA_EXPECTED_VERSION.
    const QByteArray name = QByteArray("KORVANTA_EXPECTED_") + setting;
    // An unset variable is recorded as a failure, because it would otherwise read as an empty
    // string and match an empty build value. A variable that is set but empty is accepted.
    if (!qEnvironmentVariableIsSet(name.constData())) {
        ADD_FAILURE() << name.constData() << " is not set";
    }
    return qEnvironmentVariable(name.constData());
}

// SHA-256 of the DER SubjectPublicKeyInfo of a PEM certificate file, in lower-case hex.
std::string spkiPin(const char* certificatePath)
{
    // The deleters release the BIO and the certificate on every early return.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(certificatePath, "r"), &BIO_free);
    if (!bio) {
        // Failures give an empty string, which callers can tell from a real pin by its length.
        return {};
    }
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), &X509_free);
    if (!certificate) {
        return {};
    }
    // Starting from null makes i2d_X509_PUBKEY allocate the buffer, which then has to be released
    // with OPENSSL_free.
    unsigned char* der = nullptr;
    // Only the public key structure is hashed, not the whole certificate, so a certificate
    // reissued with the same key keeps its pin.
    const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate.get()), &der);
    if (length <= 0) {
        return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(der, static_cast<size_t>(length), digest, &digestLength, EVP_sha256(), nullptr);
    OPENSSL_free(der);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < digestLength; ++i) {
        // The high half of each byte comes first, so 0xa3 becomes "a3" and the 32 digest bytes
        // become 64 characters.
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xf];
    }
    return text;
}

std::unique_ptr<X509, decltype(&X509_free)> loadCertificate(const char* path)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(path, "r"), &BIO_free);
    // A file that cannot be opened or parsed gives a null pointer, which callers must test before
    // use.
    return std::unique_ptr<X509, decltype(&X509_free)>(
        bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, &X509_free);
}

bool signedBy(const char* certificatePath, const char* caPath)
{
    const auto load = &loadCertificate;
    auto certificate = load(certificatePath);
    auto ca = load(caPath);
    // X509_verify returns 1 for a good signature and 0 or a negative value otherwise, hence the
    // exact comparison. It checks the signature only, not dates, names or constraints.
    return certificate && ca && X509_verify(certificate.get(), X509_get0_pubkey(ca.get())) == 1;
}

TEST(BuildInfo, ValuesAreTheBuildSettings)
{
    EXPECT_EQ(buildinfo::version(), expected("VERSION"));
    EXPECT_EQ(buildinfo::branchName(), expected("BRANCH_NAME"));
    EXPECT_EQ(buildinfo::buildNumber(), expected("BUILD_NUMBER").toInt());
    EXPECT_EQ(buildinfo::environment(), expected("ENVIRONMENT"));
    EXPECT_EQ(buildinfo::productName(), QStringLiteral("korvanta"));
    EXPECT_FALSE(buildinfo::companyName().isEmpty());
    EXPECT_FALSE(buildinfo::organizationDomain().isEmpty());
    EXPECT_EQ(buildinfo::defaultPlatformApi(), expected("DEFAULT_PLATFORM_API"));
    EXPECT_EQ(buildinfo::specialDeployChannel(), expected("SPECIAL_DEPLOY_CHANNEL"));
}

TEST(BuildInfo, ReleaseBranchIsTheVersionWithALeadingV)
{
    if (!buildinfo::branchName().startsWith(QLatin1Char('v'))) {
        GTEST_SKIP() << "not a release build";
    }
    EXPECT_EQ(buildinfo::branchName(), QStringLiteral("v") + buildinfo::version());
}

TEST(BuildInfo, GitDescriptionHasTheLongTagForm)
{
    // This is the long form of git describe: tag, commits since the tag, then "g" and the
    // abbreviated hash, as in tags/v1.2.3-0-g012345678. The count is present even when it is 0.
    const QRegularExpression form(QStringLiteral("^tags/.+-\\d+-g[0-9a-f]{9,}$"));
    EXPECT_TRUE(form.match(buildinfo::gitDescribe()).hasMatch()) << buildinfo::gitDescribe().toStdString();
}

TEST(BuildInfo, MutexNameJoinsProductApplicationIdAndEnvironment)
{
    // The environment name is escaped so that a character such as "." or "+" in it is matched
    // literally.
    const QRegularExpression form(QStringLiteral("^korvanta_app_[0-9a-f]{32}_mutex_%1$")
                                      .arg(QRegularExpression::escape(buildinfo::environment())));
    EXPECT_TRUE(form.match(buildinfo::appMutexName()).hasMatch()) << buildinfo::appMutexName().toStdString();
    EXPECT_TRUE(buildinfo::appMutexName().endsWith(QStringLiteral("_mutex_") + expected("ENVIRONMENT")));
}

TEST(Deployment, NameMatchesTheBuildSetting)
{
    EXPECT_EQ(deployment::name(), expected("DEPLOYMENT"));
    EXPECT_EQ(deployment::isLocal(), deployment::name() == QLatin1String("local"));
    EXPECT_EQ(buildinfo::environment(), expected("ENVIRONMENT"))
        << "the deployment does not change the build environment";
}

TEST(Deployment, LocalPeersAreOnLoopbackWithTheGeneratedKey)
{
    if (!deployment::isLocal()) {
        GTEST_SKIP() << "production deployment";
    }
    // The first field only labels failure messages; the last is the port the build was configured
    // with.
    const std::tuple<const char*, QString, int, int> services[] = {
        { "platform API", deployment::platformApiHost(), deployment::platformApiPort(),
            expected("PLATFORM_API_PORT").toInt() },
        { "user stream", deployment::userStreamHost(), deployment::userStreamPort(),
            expected("USER_STREAM_PORT").toInt() },
        { "media", deployment::mediaHost(), deployment::mediaPort(), expected("MEDIA_PORT").toInt() },
        { "update", deployment::updateHost(), deployment::updatePort(), expected("UPDATE_PORT").toInt() },
    };
    for (const auto& [service, host, port, expectedPort] : services) {
        EXPECT_EQ(host, QStringLiteral("127.0.0.1")) << service;
        EXPECT_EQ(port, expectedPort) << service;
    }

    const std::string serverPin = spkiPin(testcerts::serverCertificatePath);
    // Stops here if the certificate could not be read, since an empty pin would make the
    // comparisons below meaningless.
    ASSERT_EQ(serverPin.size(), 64u);
    ASSERT_EQ(deployment::pins().size(), 1);
    // The pin recomputed from the certificate file must equal both the one compiled into the
    // deployment and the one in the generated test header.
    EXPECT_EQ(deployment::pins().first().toStdString(), serverPin);
    EXPECT_EQ(serverPin, testcerts::serverPin);
    EXPECT_NE(spkiPin(testcerts::secondCertificatePath), serverPin)
        << "the second key must not match the pin";
    EXPECT_EQ(spkiPin(testcerts::secondCertificatePath), testcerts::secondPin);

    QFile ca(QString::fromUtf8(testcerts::caCertificatePath));
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    EXPECT_EQ(deployment::extraRootCertificatePem(), ca.readAll());
    // Both certificates come from the same CA, so the second one differs from the server's by its
    // key and can be told apart by the pin alone.
    EXPECT_TRUE(signedBy(testcerts::serverCertificatePath, testcerts::caCertificatePath));
    EXPECT_TRUE(signedBy(testcerts::secondCertificatePath, testcerts::caCertificatePath));
}

TEST(Deployment, GeneratedCertificatesAreFreshAndTheCaIsConstrained)
{
    // Every local build trusts this CA: it may vouch for the loopback names only.
    const auto ca = loadCertificate(testcerts::caCertificatePath);
    ASSERT_TRUE(ca);
    // X509_get_ext_d2i returns a decoded copy that the caller owns, or null when the extension is
    // absent.
    std::unique_ptr<NAME_CONSTRAINTS, decltype(&NAME_CONSTRAINTS_free)> constraints(
        static_cast<NAME_CONSTRAINTS*>(X509_get_ext_d2i(ca.get(), NID_name_constraints, nullptr, nullptr)),
        &NAME_CONSTRAINTS_free);
    ASSERT_TRUE(constraints) << "the local CA has no name constraints";
    std::vector<std::string> permitted;
    // For a null stack the count is -1, so a CA without permitted subtrees skips the loop and
    // fails the comparison below.
    for (int i = 0; i < sk_GENERAL_SUBTREE_num(constraints->permittedSubtrees); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_SUBTREE_value(constraints->permittedSubtrees, i)->base;
        if (name->type == GEN_DNS) {
            permitted.push_back(
                "DNS:" + std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(name->d.dNSName))));
        } else if (name->type == GEN_IPADD) {
            // An IPv4 constraint holds eight bytes, the address followed by its mask.
            const unsigned char* bytes = ASN1_STRING_get0_data(name->d.iPAddress);
            const int length = ASN1_STRING_length(name->d.iPAddress);
            std::string text = "IP:";
            for (int b = 0; b < length; ++b) {
                text += (b == 4 ? "/" : (b ? "." : "")) + std::to_string(bytes[b]);
            }
            permitted.push_back(text);
        }
    }
    EXPECT_EQ(permitted, (std::vector<std::string> { "IP:127.0.0.1/255.255.255.255", "DNS:localhost" }));
    // A critical extension must be rejected by a verifier that does not understand it, so the
    // constraint cannot be silently ignored.
    EXPECT_TRUE(X509_get_ext_by_NID(ca.get(), NID_name_constraints, -1) >= 0
        && X509_EXTENSION_get_critical(
            X509_get_ext(ca.get(), X509_get_ext_by_NID(ca.get(), NID_name_constraints, -1))));

    // Regenerated at configure time once less than 30 days remain.
    const time_t in30Days = time(nullptr) + 30 * 24 * 3600;
    for (const char* path : { testcerts::caCertificatePath, testcerts::serverCertificatePath,
             testcerts::secondCertificatePath }) {
        const auto certificate = loadCertificate(path);
        ASSERT_TRUE(certificate) << path;
        // X509_cmp_time takes a non-const pointer, hence the copy. It returns a positive value
        // when the expiry is later than the limit and 0 on error, so an unreadable date fails too.
        time_t limit = in30Days;
        EXPECT_GT(X509_cmp_time(X509_get0_notAfter(certificate.get()), &limit), 0) << path;
    }
}

TEST(Deployment, ProductionPeersUseTheMakersHostsAndPins)
{
    if (deployment::isLocal()) {
        GTEST_SKIP() << "local deployment";
    }
    for (const QString& host : { deployment::platformApiHost(), deployment::userStreamHost(),
             deployment::mediaHost(), deployment::updateHost() }) {
        EXPECT_FALSE(host.isEmpty());
        EXPECT_NE(host, QStringLiteral("127.0.0.1"));
    }
    for (int port : { deployment::platformApiPort(), deployment::userStreamPort(), deployment::mediaPort(),
             deployment::updatePort() }) {
        EXPECT_EQ(port, 443);
    }
    // The same shape that spkiPin produces: 64 lower-case hex digits.
    const QRegularExpression pinForm(QStringLiteral("^[0-9a-f]{64}$"));
    // The pins configured for the build, in their order.
    EXPECT_EQ(QStringList(deployment::pins().begin(), deployment::pins().end()),
        expected("PRODUCTION_PINS").split(QLatin1Char(','), Qt::SkipEmptyParts));
    for (const QString& pin : deployment::pins()) {
        EXPECT_TRUE(pinForm.match(pin).hasMatch()) << pin.toStdString();
    }
    // The additional root belongs to local deployments; a production one must carry none.
    EXPECT_TRUE(deployment::extraRootCertificatePem().isEmpty());
}

} // namespace

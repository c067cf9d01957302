#include "base/sysinfo.h"
#include "log_capture.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

void link(const QString& target, const QString& linkPath)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(linkPath).path()));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QFile::link(target, linkPath)) << linkPath.toStdString();
}

class Sysinfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_root.isValid());
        sysinfo::setFileSystemRootForTesting(_root.path());
        LogCapture::instance().clear();
    }
    void TearDown() override { sysinfo::setFileSystemRootForTesting(QString()); }

    QString path(const QString& relative) const { return _root.path() + relative; }

    // One DRM card with its PCI ids and its driver; the module version only when given.
    void addCard(const QString& card, const QByteArray& vendor, const QByteArray& device,
        const QString& module, const QByteArray& moduleVersion)
    {
        const QString pci = path(QStringLiteral("/sys/devices/pci0000:00/") + card);
        writeFile(pci + QStringLiteral("/vendor"), vendor + '\n');
        writeFile(pci + QStringLiteral("/device"), device + '\n');
        link(path(QStringLiteral("/sys/bus/pci/drivers/") + module), pci + QStringLiteral("/driver"));
        link(path(QStringLiteral("/sys/module/") + module),
            path(QStringLiteral("/sys/bus/pci/drivers/") + module + QStringLiteral("/module")));
        if (!moduleVersion.isEmpty()) {
            writeFile(path(QStringLiteral("/sys/module/%1/version").arg(module)), moduleVersion + '\n');
        }
        const QString classEntry = path(QStringLiteral("/sys/class/drm/") + card);
        ASSERT_TRUE(QDir().mkpath(classEntry));
        ASSERT_TRUE(QFile::link(pci, classEntry + QStringLiteral("/device")));
    }

    QTemporaryDir _root;
};

TEST_F(Sysinfo, OsReleaseVariants)
{
    const QString kernel = QSysInfo::kernelVersion();
    struct Case {
        const char* name;
        const char* file;
        QByteArray content;
        QString productName;
        QString version;
    };
    const Case cases[] = {
        { "quoted values with comments", "/etc/os-release",
            "# comment\nNAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
            "(bookworm)\"\nVERSION_ID=\"12\"\n",
            "Debian GNU/Linux 12 (bookworm)", "12 (kernel " + kernel + ")" },
        { "unquoted and single-quoted values", "/etc/os-release",
            "PRETTY_NAME='Fedora Linux 40'\nVERSION_ID=40\n", "Fedora Linux 40",
            "40 (kernel " + kernel + ")" },
        { "escapes inside double quotes", "/etc/os-release", "PRETTY_NAME=\"My \\\"special\\\" distro\"\n",
            "My \"special\" distro", kernel },
        { "name without pretty name, file in /usr/lib", "/usr/lib/os-release", "NAME=Arch\nID=arch\n", "Arch",
            kernel },
        { "nothing known", "/etc/os-release", "ID=x\n", "Linux", kernel },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(QStringLiteral("/etc"))).removeRecursively();
        QDir(path(QStringLiteral("/usr"))).removeRecursively();
        writeFile(path(QString::fromUtf8(c.file)), c.content);
        const sysinfo::OsDescription description = sysinfo::osPrettyInfo();
        EXPECT_EQ(description.productName, c.productName);
        EXPECT_EQ(description.version, c.version);
    }
}

TEST_F(Sysinfo, MissingOsReleaseFallsBackWithOneError)
{
    const sysinfo::OsDescription description = sysinfo::osPrettyInfo();
    EXPECT_EQ(description.productName, QStringLiteral("Linux"));
    EXPECT_EQ(description.version, QSysInfo::kernelVersion());
    const auto records = LogCapture::instance().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::error_level);
}

TEST_F(Sysinfo, OperatingSystemRecord)
{
    writeFile(path(QStringLiteral("/etc/os-release")),
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n");
    sysinfo::operatingSystemInfo();
    const auto records = LogCapture::instance().withMessage("operating system info");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::info_level);
    EXPECT_EQ(records[0].field("productName"), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(records[0].field("version"), "12 (kernel " + QSysInfo::kernelVersion().toStdString() + ")");
}

TEST_F(Sysinfo, VideoCardsFromDrmDevices)
{
    addCard(QStringLiteral("card0"), "0x8086", "0x46a6", QStringLiteral("i915"), "1.6.0");
    addCard(QStringLiteral("card1"), "0x1002", "0x73bf", QStringLiteral("amdgpu"), QByteArray());
    addCard(QStringLiteral("card10"), "0x10de", "0x2204", QStringLiteral("nouveau"), QByteArray());
    // Connectors and render nodes are not cards.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("/sys/class/drm/card0-HDMI-A-1"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("/sys/class/drm/renderD128"))));
    writeFile(path(QStringLiteral("/sys/class/drm/version")), "drm 1.1.0 20060810\n");

    sysinfo::videoCardInfo();
    const auto records = LogCapture::instance().withMessage("video card");
    ASSERT_EQ(records.size(), 3u);
    const std::vector<std::vector<std::pair<std::string, std::string>>> expected {
        { { "func", "sysinfo::videoCardInfo" }, { "cardName", "card0 [8086:46a6]" }, { "cardFamily", "i915" },
            { "driverVersion", "1.6.0" }, { "driverDate", "" } },
        { { "func", "sysinfo::videoCardInfo" }, { "cardName", "card1 [1002:73bf]" },
            { "cardFamily", "amdgpu" }, { "driverVersion", "" }, { "driverDate", "" } },
        { { "func", "sysinfo::videoCardInfo" }, { "cardName", "card10 [10de:2204]" },
            { "cardFamily", "nouveau" }, { "driverVersion", "" }, { "driverDate", "" } },
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[i].level, flog::info_level);
        std::vector<std::pair<std::string, std::string>> fields;
        for (const flog::field& f : records[i].fields) {
            fields.emplace_back(f.key, f.value);
        }
        EXPECT_EQ(fields, expected[i]) << "card " << i;
    }
}

TEST_F(Sysinfo, NoDrmDevicesNoRecords)
{
    sysinfo::videoCardInfo();
    EXPECT_TRUE(LogCapture::instance().records().empty());
    EXPECT_TRUE(sysinfo::videoCards().isEmpty());
}

TEST(SysinfoProxy, HostNamesAreHalfMasked)
{
    const std::pair<QString, QString> cases[] = {
        { "", "" },
        { "a", "a" },
        { "ab", "a*" },
        { "abc", "a**" },
        { "proxyhost01", "proxy******" },
        { "10.0.0.1", "10.0****" },
    };
    for (const auto& [host, masked] : cases) {
        EXPECT_EQ(sysinfo::maskedProxyHost(host), masked) << host.toStdString();
    }
}

TEST(SysinfoProxy, ReportNeverShowsCredentials)
{
    qputenv("http_proxy", "http://alice:s3cret@proxyhost01:3128");
    qputenv("https_proxy", "http://alice:s3cret@proxyhost01:3128");
    qunsetenv("no_proxy");
    LogCapture::instance().clear();
    sysinfo::logSystemProxyInfo(QUrl(QStringLiteral("https://korvanta.example")));
    qunsetenv("http_proxy");
    qunsetenv("https_proxy");

    const auto records = LogCapture::instance().withMessage("system proxy info");
    ASSERT_FALSE(records.empty());
    const CapturedRecord& record = records.front();
    std::vector<std::string> keys;
    for (const auto& field : record.fields) {
        keys.push_back(field.key);
        EXPECT_EQ(field.value.find("alice"), std::string::npos) << field.key;
        EXPECT_EQ(field.value.find("s3cret"), std::string::npos) << field.key;
    }
    EXPECT_EQ(keys,
        (std::vector<std::string> {
            "func", "scheme", "proxyType", "host", "port", "caps", "hasUsername", "hasPassword" }));
    EXPECT_EQ(record.field("scheme"), "https");
    EXPECT_EQ(record.field("proxyType"), "HttpProxy");
    EXPECT_EQ(record.field("host"), "proxy******");
    EXPECT_EQ(record.field("port"), "3128");
    EXPECT_EQ(record.field("hasUsername"), "yes");
    EXPECT_EQ(record.field("hasPassword"), "yes");
}

TEST(SysinfoProxy, NoProxyIsReportedToo)
{
    for (const char* name :
        { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" }) {
        qunsetenv(name);
    }
    LogCapture::instance().clear();
    sysinfo::logSystemProxyInfo(QUrl(QStringLiteral("http://korvanta.example")));
    const auto records = LogCapture::instance().withMessage("system proxy info");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("scheme"), "http");
    EXPECT_EQ(records[0].field("proxyType"), "NoProxy");
    EXPECT_EQ(records[0].field("hasUsername"), "no");
    EXPECT_EQ(records[0].field("hasPassword"), "no");
}

TEST(SysinfoProxy, AsyncReportAsksForHttpsThenHttp)
{
    LogCapture::instance().clear();
    sysinfo::logSystemProxyInfoAsync();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    const auto records = LogCapture::instance().withMessage("system proxy info");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].field("scheme"), "https");
    EXPECT_EQ(records[1].field("scheme"), "http");
}

} // namespace

/*
 * Collects facts about the machine and writes them to the log. The functions that read files build
 * their paths with underRoot(), so a test can point them at a folder of its own; the files are
 * parsed into plain values which the logging functions then write as fields. A fact that cannot be
 * read becomes an empty text or a default. The proxy report goes through Qt instead and can run on
 * a pool thread.
 */
#include "base/sysinfo.h"

#include "base/flog_network.h"
#include "core/buildinfo.h"
#include "core/flog.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThreadPool>
#include <QUrl>

namespace sysinfo {

namespace {

// Guards `fileSystemRoot`, which a test may set while another thread builds a path.
QMutex rootMutex;
QString fileSystemRoot; // empty: the real root

QString underRoot(const QString& absolutePath)
{
    QMutexLocker lock(&rootMutex);
    return fileSystemRoot + absolutePath;
}

// Reads at most 64 KiB, so an unexpectedly large file cannot fill the memory. `ok` tells a file
// that could not be opened from an empty one, as both give empty bytes.
QByteArray readSmallFile(const QString& path, bool* ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok) {
        *ok = opened;
    }
    return opened ? file.read(64 * 1024) : QByteArray();
}

QString readTrimmed(const QString& path)
{
    return QString::fromUtf8(readSmallFile(path)).trimmed();
}

// One value of an os-release line: unquoted, or in single or double quotes (with the shell's
// backslash escapes inside double quotes).
QString osReleaseValue(const QString& raw)
{
    // Single quotes keep their content as it stands, backslashes included, so this returns before
    // the escape handling.
    if (raw.size() >= 2 && raw.front() == QLatin1Char('\'') && raw.back() == QLatin1Char('\'')) {
        return raw.mid(1, raw.size() - 2);
    }
    const bool doubleQuoted
        = raw.size() >= 2 && raw.front() == QLatin1Char('"') && raw.back() == QLatin1Char('"');
    const QString text = doubleQuoted ? raw.mid(1, raw.size() - 2) : raw;
    QString value;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Drops the backslash and takes the next character literally: a\"b becomes a"b. A
        // backslash at the very end has nothing to escape and is kept.
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            ++i;
        }
        value += text.at(i);
    }
    return value;
}

// Blank lines, comments and lines without a key are skipped; of two lines with the same key the
// later one wins. VERSION_ID="12" has its "=" at index 10, so the key is the first 10 characters
// and the value is 12 without quotes.
QHash<QString, QString> parseOsRelease(const QByteArray& content)
{
    QHash<QString, QString> values;
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || equals <= 0) {
            continue;
        }
        values.insert(line.left(equals), osReleaseValue(line.mid(equals + 1).trimmed()));
    }
    return values;
}

// In sysfs the last part of a link's target is the name of the driver or module. A path that is
// missing or no link gives an empty text.
QString linkName(const QString& path)
{
    const QString target = QFileInfo(path).symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

// sysfs writes the ids as "0x8086"; the prefix is cut to give the usual form "8086".
QString pciId(const QString& path)
{
    QString id = readTrimmed(path);
    if (id.startsWith(QLatin1String("0x"))) {
        id.remove(0, 2);
    }
    return id;
}

VideoCard readCard(const QString& cardFolder, const QString& cardName)
{
    const QString device = cardFolder + QStringLiteral("/device");
    const QString vendorId = pciId(device + QStringLiteral("/vendor"));
    const QString deviceId = pciId(device + QStringLiteral("/device"));
    QString module = linkName(device + QStringLiteral("/driver/module"));
    // A driver may have no "module" link, for example when it is built into the kernel; the
    // driver's own name then stands in.
    if (module.isEmpty()) {
        module = linkName(device + QStringLiteral("/driver"));
    }

    VideoCard card;
    card.cardName = cardName;
    // One known id is enough; the missing one leaves its side of the colon empty, as in "[8086:]".
    if (!vendorId.isEmpty() || !deviceId.isEmpty()) {
        card.cardName += QStringLiteral(" [%1:%2]").arg(vendorId, deviceId);
    }
    card.cardFamily = module;
    // Without a module name the path would have an empty part. A module that declares no version
    // has no such file, which leaves the field empty.
    if (!module.isEmpty()) {
        card.driverVersion = readTrimmed(underRoot(QStringLiteral("/sys/module/%1/version").arg(module)));
    }
    return card;
}

QUrl makerSite(const QString& scheme)
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(buildinfo::organizationDomain());
    return url;
}

} // namespace

void setFileSystemRootForTesting(const QString& root)
{
    QMutexLocker lock(&rootMutex);
    // The root is put in front of paths that start with "/" already, so "/" itself is stored as an
    // empty text; otherwise "/etc/os-release" would become "//etc/os-release".
    fileSystemRoot = root == QLatin1String("/") ? QString() : root;
}

OsDescription osPrettyInfo()
{
    const QString kernel = QSysInfo::kernelVersion();
    QByteArray content;
    bool found = false;
    // The file in /etc comes first and the one in /usr/lib is the fallback. Being able to open a
    // file ends the search, even when it is empty.
    for (const QString& candidate :
        { QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release") }) {
        content = readSmallFile(underRoot(candidate), &found);
        if (found) {
            break;
        }
    }
    if (!found) {
        FLOG_ERROR << "failed to read the operating system release file";
        return { QStringLiteral("Linux"), kernel };
    }

    const QHash<QString, QString> values = parseOsRelease(content);
    OsDescription description;
    description.productName = values.value(QStringLiteral("PRETTY_NAME"));
    // The default "Linux" is used only when the file has no NAME line either.
    if (description.productName.isEmpty()) {
        description.productName = values.value(QStringLiteral("NAME"), QStringLiteral("Linux"));
    }
    const QString versionId = values.value(QStringLiteral("VERSION_ID"));
    description.version
        = versionId.isEmpty() ? kernel : QStringLiteral("%1 (kernel %2)").arg(versionId, kernel);
    return description;
}

void operatingSystemInfo()
{
    const OsDescription description = osPrettyInfo();
    FLOG_INFO << "operating system info" << flog::field("productName", description.productName)
              << flog::field("version", description.version);
}

QList<VideoCard> videoCards()
{
    // The anchors keep only the cards themselves: "card0" passes, while a connector such as
    // "card0-HDMI-A-1" or a render node such as "renderD128" does not.
    static const QRegularExpression cardPattern(QStringLiteral("^card(\\d+)$"));
    const QDir drm(underRoot(QStringLiteral("/sys/class/drm")));
    QList<QPair<int, QString>> names;
    for (const QString& entry : drm.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = cardPattern.match(entry);
        if (match.hasMatch()) {
            names.append({ match.captured(1).toInt(), entry });
        }
    }
    // Sorted by number, not by text, so "card2" comes before "card10".
    std::sort(names.begin(), names.end());

    QList<VideoCard> cards;
    for (const auto& name : names) {
        cards.append(readCard(drm.filePath(name.second), name.second));
    }
    return cards;
}

void videoCardInfo()
{
    for (const VideoCard& card : videoCards()) {
        FLOG_INFO << "video card" << flog::field("cardName", card.cardName)
                  << flog::field("cardFamily", card.cardFamily)
                  << flog::field("driverVersion", card.driverVersion)
                  << flog::field("driverDate", card.driverDate);
    }
}

QString maskedProxyHost(const QString& host)
{
    if (host.size() <= 1) {
        return host;
    }
    // Rounded down, so the hidden part is never the shorter one: 5 characters keep 2 and show 3
    // stars, "proxy" becoming "pr***".
    const qsizetype kept = host.size() / 2;
    return host.left(kept) + QString(host.size() - kept, QLatin1Char('*'));
}

void logSystemProxyInfo(const QUrl& url)
{
    // Without a proxy Qt still returns an entry, of the type that stands for a direct connection,
    // so that case is logged too.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy& proxy : proxies) {
        // The user name and password themselves never reach the log.
        FLOG_INFO << "system proxy info" << flog::field("scheme", url.scheme())
                  << flog::field("proxyType", proxy.type())
                  << flog::field("host", maskedProxyHost(proxy.hostName()))
                  << flog::field("port", static_cast<int>(proxy.port()))
                  << flog::field("caps", proxy.capabilities())
                  << flog::field("hasUsername", !proxy.user().isEmpty())
                  << flog::field("hasPassword", !proxy.password().isEmpty());
    }
}

void logSystemProxyInfoAsync()
{
    QThreadPool::globalInstance()->start([] {
        // An exception that left the task would end the whole program, so both kinds are caught
        // here and logged. A failure in the https report also skips the http one.
        try {
            logSystemProxyInfo(makerSite(QStringLiteral("https")));
            logSystemProxyInfo(makerSite(QStringLiteral("http")));
        } catch (flog::exception& e) {
            FLOG_ERROR << std::move(e);
        } catch (const std::exception& e) {
            FLOG_ERROR << "system proxy report failed" << flog::field("error", e);
        }
    });
}

} // namespace sysinfo

#pragma once

// System information for the logs: the operating system, the video cards and the system proxy,
// written once per start so a support engineer can read the user's machine from a log file.
// On Linux the facts come from the os-release file, the kernel and the DRM devices in sysfs.

#include <QList>
#include <QString>

class QUrl;

namespace sysinfo {

struct OsDescription {
    QString productName; // PRETTY_NAME of os-release, e.g. "Debian GNU/Linux 12 (bookworm)"
    QString version; // VERSION_ID and the kernel release, e.g. "12 (kernel 6.1.0-18-amd64)"
};

struct VideoCard {
    QString cardName; // DRM card and its PCI ids, e.g. "card0 [8086:46a6]"
    QString cardFamily; // the kernel driver module, e.g. "i915"
    QString driverVersion; // the module's version where the module declares one
    QString driverDate; // not known on Linux: empty
};

// Never fails: without os-release the product is "Linux" and the version the kernel release.
OsDescription osPrettyInfo();
// Info record "operating system info" with productName and version.
void operatingSystemInfo();

QList<VideoCard> videoCards();
// One info record "video card" per card.
void videoCardInfo();

// One info record "system proxy info" per proxy the system would use for `url`; the host is
// half masked and the credentials are never written.
void logSystemProxyInfo(const QUrl& url);
// Returns at once; a task on Qt's global thread pool reports the https and then the http proxy.
void logSystemProxyInfoAsync();

// The first floor(n/2) characters of an n-character host name, then one "*" per other character.
QString maskedProxyHost(const QString& host);

// Test seam: reads /etc, /usr/lib and /sys below `root` instead of "/" (empty restores "/").
void setFileSystemRootForTesting(const QString& root);

} // namespace sysinfo

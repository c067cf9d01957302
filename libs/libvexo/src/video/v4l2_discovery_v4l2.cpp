/*
 * Lists the V4L2 cameras of a device folder. The nodes are sorted by number, each is asked for its
 * capabilities, and the usable ones are matched with their persistent links. A query function set
 * for testing takes the place of opening the node and is shared by all threads under a mutex.
 */
#include "video/v4l2_discovery_v4l2.h"

#include <algorithm>
#include <mutex>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "video/v4l2_capability_v4l2.h"

namespace v4l2Discovery {

namespace {

std::mutex seamMutex;
std::function<std::optional<QByteArray>(const QString&)> querySeam;

std::optional<QByteArray> queryNode(const QString& node)
{
    {
        const std::lock_guard<std::mutex> lock(seamMutex);
        // The lock is held while the function runs, so it must not call setQueryForTesting(): the
        // mutex isn't recursive.
        if (querySeam) {
            return querySeam(node);
        }
    }
    // Non-blocking, so the open doesn't wait on the device, and close-on-exec, so child processes
    // don't inherit the descriptor.
    const int fd = ::open(QFile::encodeName(node).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    v4l2_capability raw {};
    const int result = ::ioctl(fd, VIDIOC_QUERYCAP, &raw);
    ::close(fd);
    if (result != 0) {
        return std::nullopt;
    }
    return QByteArray(reinterpret_cast<const char*>(&raw), sizeof(raw));
}

// The by-id links, by the canonical node each names.
QHash<QString, QString> persistentNames(const QString& folder)
{
    QHash<QString, QString> names;
    const QDir byId(folder + QStringLiteral("/v4l/by-id"));
    // Qt lists device nodes, and links to them, only with the System filter. The sort by name
    // decides which link wins below.
    for (const QFileInfo& link :
        byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!link.isSymLink()) {
            continue;
        }
        const QString target = QFileInfo(link.symLinkTarget()).canonicalFilePath();
        // A dangling link has an empty canonical path and is skipped. When two links name the same
        // node, the first by name is kept.
        if (!target.isEmpty() && !names.contains(target)) {
            names.insert(target, link.absoluteFilePath());
        }
    }
    return names;
}

} // namespace

QString deviceFolder()
{
    static const QString folder = [] {
        const QString set = qEnvironmentVariable("KORVANTA_VIDEO_DEVICE_DIR");
        return set.isEmpty() ? QStringLiteral("/dev") : set;
    }();
    return folder;
}

QStringList videoNodes(const QString& folder)
{
    // At most nine digits, so the number fits an int. Names such as "video" or "video1a" don't
    // match.
    static const QRegularExpression pattern(QStringLiteral("^video(\\d{1,9})$"));
    QList<QPair<int, QString>> found;
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = pattern.match(entry);
        if (match.hasMatch()) {
            found.append({ match.captured(1).toInt(), entry });
        }
    }
    // Pairs sort by number first, so video2 comes before video10, which a sort by name would
    // reverse.
    std::sort(found.begin(), found.end());
    QStringList nodes;
    for (const auto& [number, entry] : found) {
        nodes << QDir(folder).filePath(entry);
    }
    return nodes;
}

QList<VideoDeviceInfo::Data> discoverVideoDevices(bool includeDevicesWithPath)
{
    const QString folder = deviceFolder();
    const QHash<QString, QString> names = persistentNames(folder);
    QList<VideoDeviceInfo::Data> devices;
    int n = -1;
    for (const QString& node : videoNodes(folder)) {
        // Counted before any check, so a skipped node still uses up its number: if video0 is
        // unusable, video1 still gets index 1.
        ++n;
        const std::optional<QByteArray> answer = queryNode(node);
        const std::optional<Capability> capability = answer ? readCapability(*answer) : std::nullopt;
        if (!capability || !capability->usableCamera || capability->card.isEmpty()) {
            continue;
        }
        const QString canonical = QFileInfo(node).canonicalFilePath();
        // The links are keyed by canonical path, so the node is resolved the same way. If it can't
        // be resolved, its plain path is looked up.
        const QString path = names.value(canonical.isEmpty() ? node : canonical);
        if (!path.isEmpty() && !includeDevicesWithPath) {
            continue;
        }
        VideoDeviceInfo::Data data;
        data.index = n;
        data.type = VideoDeviceInfo::Camera;
        data.name = capability->card;
        // The path is empty in this branch, hence the double slash: entry 2 with the name Cam
        // becomes "korvanta:/virtualcamera//2/Cam".
        data.uniqueName = path.isEmpty() ? QStringLiteral("korvanta:/virtualcamera/")
                + QStringLiteral("%1/%2/%3").arg(path).arg(n).arg(capability->card)
                                         : path;
        data.api = VideoDeviceInfo::Api::V4L2;
        data.nodePath = node;
        devices.append(data);
    }
    return devices;
}

void setQueryForTesting(std::function<std::optional<QByteArray>(const QString& node)> query)
{
    const std::lock_guard<std::mutex> lock(seamMutex);
    querySeam = std::move(query);
}

} // namespace v4l2Discovery

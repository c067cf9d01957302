/*
 * Creates and checks folders that only the current user may enter, and works out where the runtime
 * folder lies. ensure() reports a problem as text, and runtimeFolder() turns that text into an
 * exception for its fallback folder.
 */
#include "base/private_folder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/buildinfo.h"
#include "core/errno_text.h"

namespace privatefolder {

using utils::errnoText;

QString ensure(const QString& path)
{
    if (path.isEmpty()) {
        return QStringLiteral("no folder given");
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat info { };
    // lstat, not stat: a symbolic link must show up as itself, or the check for links below would
    // see its target.
    if (::lstat(native.constData(), &info) != 0) {
        if (errno != ENOENT) {
            return QStringLiteral("cannot inspect the folder: %1").arg(errnoText(errno));
        }
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent)) {
            return QStringLiteral("cannot create the parent folder");
        }
        // EEXIST is no failure: another process may have made the folder since the first lstat.
        // The second lstat then puts whatever stands there through the same checks as an old
        // folder.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            return QStringLiteral("cannot create the folder: %1").arg(errnoText(errno));
        }
        if (::lstat(native.constData(), &info) != 0) {
            return QStringLiteral("cannot inspect the folder: %1").arg(errnoText(errno));
        }
    }
    if (S_ISLNK(info.st_mode)) {
        return QStringLiteral("the folder is a symbolic link");
    }
    if (!S_ISDIR(info.st_mode)) {
        return QStringLiteral("the path is not a folder");
    }
    // Checked before the mode, so chmod is tried only on a folder this user owns.
    if (info.st_uid != ::geteuid()) {
        return QStringLiteral("the folder belongs to another user");
    }
    // 0077 covers all rights of group and others: mode 0755 leaves 0055 and is closed to 0700,
    // while 0700 leaves 0 and passes unchanged.
    if ((info.st_mode & 0077) != 0) {
        // Our own real folder, only too open (a umask, an earlier version): close it and go on.
        // lstat above ruled out a link, and chmod on a folder follows none of its own.
        if (::chmod(native.constData(), 0700) != 0) {
            return QStringLiteral("the folder is open to other users (mode %1) and cannot be closed: %2")
                .arg(info.st_mode & 0777, 0, 8)
                .arg(errnoText(errno));
        }
    }
    return {};
}

QString runtimeFolderPath()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    // Never the shared temporary folder, where another user could take the name first.
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) {
        cache = QDir::homePath() + QStringLiteral("/.cache");
    }
    return cache + QLatin1Char('/') + buildinfo::productName() + QStringLiteral("/runtime");
}

QString runtimeFolder()
{
    const QString fallback = runtimeFolderPath();
    // A folder named by the environment is returned as it is, without ensure(); only the fallback
    // is created and checked.
    if (fallback == qEnvironmentVariable("XDG_RUNTIME_DIR")) {
        return fallback;
    }
    const QString problem = ensure(fallback);
    if (!problem.isEmpty()) {
        throw std::runtime_error(
            QStringLiteral("no private runtime folder at '%1': %2").arg(fallback, problem).toStdString());
    }
    return fallback;
}

} // namespace privatefolder

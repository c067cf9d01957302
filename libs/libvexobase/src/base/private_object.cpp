/*
 * Turns keys into file paths and opens those files so that only a regular file of the current user
 * is handed out. openPrivateObject() makes the folder private, opens the file, and then runs its
 * checks on the descriptor, not on the path.
 */
#include "base/private_object.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "base/private_folder.h"
#include "core/buildinfo.h"
#include "core/errno_text.h"

namespace interprocess {

namespace {

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
}

// Takes over `fd`: it is closed here, so a caller returns at once and does not use it again.
// Callers build `text` before the call, while errno still belongs to the step that failed.
int fail(int fd, QString* error, const QString& text)
{
    *error = text;
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

} // namespace

QString objectFolder()
{
    return privatefolder::runtimeFolderPath() + QLatin1Char('/') + buildinfo::productName();
}

QByteArray systemName(const QString& key)
{
    QByteArray name = key.toUtf8();
    for (char& c : name) {
        // Works on UTF-8 bytes, so a letter of two bytes becomes "__". A "/" is replaced too, so
        // the key "a/b" gives "a_b", the same file as the key "a_b".
        if (!isNameCharacter(c)) {
            c = '_';
        }
    }
    return QFile::encodeName(objectFolder()) + '/' + name;
}

int openPrivateObject(const QByteArray& path, bool create, qsizetype size, QString* error)
{
    const QString folder = QFileInfo(QFile::decodeName(path)).absolutePath();
    const QString problem = privatefolder::ensure(folder);
    if (!problem.isEmpty()) {
        return fail(-1, error, QStringLiteral("no private folder at '%1': %2").arg(folder, problem));
    }
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int fd = ::open(path.constData(), flags, 0600);
    if (fd < 0) {
        return fail(-1, error, utils::errnoText("open", errno));
    }
    // Asked of the open descriptor, so the answers describe the very file that is returned, even
    // if the path is replaced meanwhile.
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        return fail(fd, error, utils::errnoText("fstat", errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(fd, error, QStringLiteral("the object is not a regular file"));
    }
    if (info.st_uid != ::geteuid()) {
        return fail(fd, error, QStringLiteral("the object belongs to another user"));
    }
    // The mode given to open() counts only for a new file; an existing one may have a wider mode
    // and is narrowed here.
    if ((info.st_mode & 0077) != 0 && ::fchmod(fd, 0600) != 0) {
        return fail(fd, error, utils::errnoText("fchmod", errno));
    }
    // A larger file is left alone, so opening never cuts data that others have mapped.
    if (info.st_size < size) {
        if (!create) {
            return fail(fd, error, QStringLiteral("the object is too small"));
        }
        // Growing fills with zero bytes; two processes growing it to the same size agree.
        if (::ftruncate(fd, size) != 0) {
            return fail(fd, error, utils::errnoText("ftruncate", errno));
        }
    }
    // The caller owns the descriptor from here on.
    return fd;
}

} // namespace interprocess

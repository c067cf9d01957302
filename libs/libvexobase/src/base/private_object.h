#pragma once

// The files behind the single-instance channel (the block, the first-process mark and the
// semaphore). They live in a folder only this user may enter, so no other local user can create
// or hold one of their names first; each is mapped into memory by the processes of the channel.

#include <QByteArray>
#include <QString>

namespace interprocess {

// "<private runtime folder>/<product>": the folder of the channel's objects (not created here).
QString objectFolder();

// The file of a key: objectFolder() + "/" + the key with anything but letters, digits, ".", "_"
// and "-" replaced by "_".
QByteArray systemName(const QString& key);

// Opens (and, when `create` is set, creates) the object file `path` with mode 0600,
// close-on-exec, never through a symbolic link; makes its folder private first, checks that
// this user owns the file and grows it to at least `size` bytes when `create` is set. Returns
// the descriptor, or -1 with `error` set.
int openPrivateObject(const QByteArray& path, bool create, qsizetype size, QString* error);

} // namespace interprocess

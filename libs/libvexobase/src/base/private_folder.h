#pragma once

// Folders only this user may enter: the runtime folder of the running-instance mark and the
// folder of downloaded updates. A folder is accepted when it is a real folder (not a symbolic
// link), owned by this user, and closed to everybody else.

#include <QString>

namespace privatefolder {

// Creates the last level of `path` with mode 0700 when it is missing (its parents with the
// default mode) and checks it as above. Returns an empty text when the folder is fit for use,
// else the reason.
QString ensure(const QString& path);

// $XDG_RUNTIME_DIR when set, else "<temporary folder>/<product>-runtime-<uid>", made private.
// Throws std::runtime_error when no such folder can be had.
QString runtimeFolder();

} // namespace privatefolder

#pragma once

// Folders only this user may enter: the runtime folder of the running-instance mark and the
// folder of downloaded updates. A folder is accepted when it is a real folder (not a symbolic
// link), owned by this user, and closed to everybody else.

#include <QString>

namespace privatefolder {

// Creates the last level of `path` with mode 0700 when it is missing (its parents with the
// default mode) and checks it as above; a real folder of this user that is open to others is
// closed to mode 0700. Returns an empty text when the folder is fit for use, else the reason.
QString ensure(const QString& path);

// $XDG_RUNTIME_DIR when set, else "<user's cache folder>/<product>/runtime" (never the shared
// temporary folder). Only the path: nothing is created or checked.
QString runtimeFolderPath();

// runtimeFolderPath(), with the fallback made private. Throws std::runtime_error when no such
// folder can be had.
QString runtimeFolder();

} // namespace privatefolder

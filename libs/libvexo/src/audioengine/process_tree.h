#pragma once

// Process trees from /proc: the parent of a process, and whether a process is one of another's
// descendants. Application capture matches the sound system's application streams on them.

#include <cstddef>
#include <functional>

namespace audioengine {

// The parent pid in the bytes of a /proc/PID/stat file: "PID (NAME) STATE PPID ...". The name
// may hold blanks and ")" itself, so the fields are read after the last ")". -1 when the bytes
// are not of that form.
int parseProcStatParent(const char* data, std::size_t size);

// The parent of a running process from /proc/PID/stat; -1 when unknown.
int processParent(int pid);

// Returns the parent of a pid, -1 when unknown.
using ParentLookup = std::function<int(int pid)>;

// Whether `pid` is `root` or one of its descendants (parents looked up with `parentOf`).
bool processInTree(int pid, int root, const ParentLookup& parentOf);

// Whether an application stream of process `pid` (0 when the stream names none) belongs to an
// application capture of `target`: with includeTree the target's tree, else every application
// outside it (streams without a pid count only there).
bool appCaptureTakes(int pid, int target, bool includeTree, const ParentLookup& parentOf);

} // namespace audioengine

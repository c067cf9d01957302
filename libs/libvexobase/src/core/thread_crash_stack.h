#pragma once

// The crash handler runs on an alternate signal stack, so that a thread whose own stack overflowed
// can still write the crash report. An alternate stack belongs to one thread: each thread needs
// its own.
//
// Every thread the client starts must call installThreadCrashStack() first thing on that thread.
// utils::runOnNewThread and InterprocessNotifier do; a new thread helper (a QThread subclass's
// run(), a std::thread body, a thread-pool task runner of our own) must call it too.

namespace crash {

// Gives the calling thread its own alternate signal stack, freed when the thread ends. Does
// nothing when the thread already has one. Returns false when none could be set up.
bool installThreadCrashStack();

} // namespace crash

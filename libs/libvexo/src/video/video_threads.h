#pragma once

// Every worker thread of the video code (encoding, decoder, loader, recorder) is started here,
// the one place where a thread gets what every such thread needs before it runs: its own
// alternate stack for the crash handler.

#include <QString>
#include <QThread>

namespace videothreads {

// Starts `thread` at `priority`. Name a thread before this (the system thread takes the name
// when it starts, and shutdown records show it).
void start(QThread& thread, QThread::Priority priority);

} // namespace videothreads

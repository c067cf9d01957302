#pragma once

// Every worker thread of the video code (encoding, decoder, loader, recorder) is started here,
// the one place where a thread gets what every such thread needs before it runs.

#include <QString>
#include <QThread>

namespace videothreads {

// Names `thread` (before it starts, so that the system thread carries the name too; an empty
// name leaves it unnamed) and starts it at `priority`.
void start(QThread& thread, const QString& name, QThread::Priority priority);

} // namespace videothreads

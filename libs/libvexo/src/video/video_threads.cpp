#include "video/video_threads.h"

#include "core/thread_crash_stack.h"

namespace videothreads {

void start(QThread& thread, QThread::Priority priority)
{
    // Emitted on the new thread before its event loop: the crash handler gets a stack of its own
    // there first.
    QObject::connect(
        &thread, &QThread::started, &thread, [] { crash::installThreadCrashStack(); }, Qt::DirectConnection);
    thread.start(priority);
}

} // namespace videothreads

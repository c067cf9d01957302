#include "video/video_threads.h"

namespace videothreads {

void start(QThread& thread, const QString& name, QThread::Priority priority)
{
    if (!name.isEmpty()) {
        thread.setObjectName(name);
    }
    thread.start(priority);
}

} // namespace videothreads

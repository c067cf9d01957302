#include "video/video_threads.h"

namespace videothreads {

void start(QThread& thread, QThread::Priority priority)
{
    thread.start(priority);
}

} // namespace videothreads

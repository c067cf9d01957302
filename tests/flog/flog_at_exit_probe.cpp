// Logs from the destructor of a static object, after the main thread's own objects are gone, as
// Qt does with its warnings at shutdown. Under the address sanitizer a line buffer freed too early
// ends this process with a heap-use-after-free report.

#include <cstdio>

#include "core/flog.h"

namespace {

struct LogsWhenDestroyed {
    ~LogsWhenDestroyed()
    {
        FLOG_INFO << "logged from a static destructor\nforged" << flog::field("value", "a\rb");
    }
};

LogsWhenDestroyed logsWhenDestroyed;

} // namespace

int main()
{
    flog::global_logger.add_stdout_hook();
    // Formats one line on the main thread first, so that its line buffer exists and dies at exit.
    FLOG_INFO << "main ends";
    return 0;
}

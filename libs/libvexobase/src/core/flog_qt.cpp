// Routes Qt's own messages (qDebug ... qFatal) into the global logger.

#include "core/flog.h"

#include "core/console.h"

#include <csignal>
#include <cstdlib>

#include <QMessageLogContext>

namespace flog {

namespace {

level levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return debug_level;
    case QtInfoMsg:
        return info_level;
    case QtWarningMsg:
        return warning_level;
    case QtCriticalMsg:
        return error_level;
    case QtFatalMsg:
        return critical_level;
    }
    return debug_level;
}

} // namespace

void installQtMessageHandler()
{
    qInstallMessageHandler(&qtMessageHandler);
    global_logger.add_hook(std::make_unique<windebug_outputhook>());
}

void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // Qt hands over the full pretty name; lines show the same short form as other records.
        const std::string function = context.function ? detail::functionName(context.function) : "unknown";
        global_logger.log(levelOf(type), context.file, context.line, function.c_str())
            << message << field("category", context.category);
    }
    if (type == QtFatalMsg) {
        if (utils::isDebuggerAttached()) {
            std::raise(SIGTRAP);
        }
        std::abort();
    }
}

} // namespace flog

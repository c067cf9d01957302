// Builds the options record of a real process from its own command line and prints it, one
// "name=value" line per field. --help, --help-all and --version end the process inside the record.

#include <cstdio>

#include <QCoreApplication>

#include "appcore/command_line_options.h"
#include "core/buildinfo.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(buildinfo::productName());
    QCoreApplication::setApplicationVersion(buildinfo::version());

    const CommandLineOptions options(QCoreApplication::arguments());
    std::printf("verbose=%d\nnoUpdate=%d\nurl=%s\nlogLevel=%s\n", options.verbose, options.noUpdate,
        qPrintable(options.url), qPrintable(options.logLevel));
    return 0;
}

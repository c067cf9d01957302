#pragma once

#include <QString>
#include <QStringList>

// The updater's command line:
//     updater --setup=<setup program> --launchid=<id> [--console] [--debugupdater] -- <client> <args...>
// Everything before the first "--" belongs to the updater (the program path included); everything
// after it is the client's command line and is never read as an updater option.
struct CommandLine {
    QStringList ownArguments;
    QStringList clientCommand; // client program path, then its arguments; empty without "--"
    QString setupProgram; // empty when not given
    QString launchId; // empty when not given
    bool console = false;
    bool debugUpdater = false;

    static CommandLine parse(const QStringList& arguments);
};

namespace updater {

// The value of the first own argument that starts with `option`: the argument without its first
// option.size() + 1 characters (the option and its "="); empty when there is none.
QString optionValue(const QStringList& ownArguments, const QString& option);

// A launch id from the command line names log files, so it must not carry path separators, dots
// or other characters that could steer the file name: only ASCII letters and digits, 1-64 long.
bool isValidLaunchId(const QString& id);

} // namespace updater

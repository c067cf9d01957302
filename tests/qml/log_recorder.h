#pragma once

// The records of the process's logger for the Quick Tests: what native code logs (debug records
// too, while the application's verbose logging is on) becomes readable from QML.

#include <QObject>
#include <QVariantList>

class LogRecorder : public QObject {
    Q_OBJECT

public:
    // Gives the logger the hook the recorders read; once, before any other thread logs (the
    // logger's hook list is not guarded against concurrent writers).
    static void installHook();

    // Starts keeping every record the logger writes from now on, dropping what was kept before.
    Q_INVOKABLE void start();
    // Stops keeping records; what was kept stays readable.
    Q_INVOKABLE void stop();
    // The kept records in order, each {level, message, fields: {key: value}}.
    Q_INVOKABLE QVariantList records() const;
};

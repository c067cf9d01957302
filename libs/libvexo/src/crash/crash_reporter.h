#pragma once

// The crash report: written when the client dies of an invalid memory access, read, moved aside
// and kept in memory at the next start so that the UI can show it and the analytics can send it.
// One process-wide instance; main thread only, except the report itself (see crash_handler.h).

#include <QObject>
#include <QString>
#include <QVariantMap>

class CrashReporter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasCrashReport READ hasCrashReport NOTIFY hasCrashReportChanged)

public:
    // The process-wide instance, created on the first call; its creation consumes the previous
    // run's report.
    static CrashReporter* instance();

    // The folder of the crash reports and the file of the latest one.
    static QString crashFolder();
    static QString latestReportPath();

    // Writes the report with the caller's entries (the reporter's own entries win) and returns the
    // file's path, or an empty string when the folder or the file cannot be created.
    QString createCrashReport(QVariantMap extraInfo);

    void setAppState(const QString& appState);
    void setAppStateView(const QString& appStateView);
    void setSkipCrashReportView(bool skip);
    // All three at once, for a caller that changes them together: one publication.
    void setState(const QString& appState, const QString& appStateView, bool skipCrashReportView);
    // How often the state was handed to the crash handler (for tests).
    int publicationCount() const { return _publications; }

    // A report from the previous run that was not written while the client was quitting.
    bool showCrashReportView() const;
    bool hasCrashReport() const { return !_lastCrashInfo.isEmpty(); }

    Q_INVOKABLE void generateDebugCrashReport();
    Q_INVOKABLE void crashApplication(bool skipNextCrashReportView = false);
    Q_INVOKABLE void clearHasCrashReportFlag();
    Q_INVOKABLE QVariantMap lastCrashReportMap() const { return _lastCrashInfo; }

signals:
    void hasCrashReportChanged();
    void showCrashReportViewChanged();

private:
    CrashReporter();
    void publishState();

    QVariantMap _lastCrashInfo;
    QString _appState;
    QString _appStateView;
    bool _skipCrashReportView = false;
    int _publications = 0;
};

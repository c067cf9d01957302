#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// The updater's application: waits for the client to quit, runs the setup program silently and,
// when it succeeded, starts the client again. The event loop ends by quit() only, with code 0.
class UpdateApp : public QCoreApplication {
    Q_OBJECT

public:
    enum Status {
        Starting = 0,
        Failed = 1,
        Started = 2,
        UpdateFinished = 3,
    };
    Q_ENUM(Status)

    // Time given to the client to finish quitting before the setup program runs.
    static constexpr int setupDelayMs = 2000;

    // Throws flog::exception when setupProgram is empty. clientCommand is the client's program
    // path followed by its arguments, or empty when the client is not to be started again.
    UpdateApp(int& argc, char** argv, const QString& setupProgram, const QStringList& clientCommand);
    ~UpdateApp() override;

    Status status() const { return _status; }

signals:
    void statusChanged(UpdateApp::Status status);

public slots:
    void launchSetup();
    void statusUpdate(UpdateApp::Status status);
    void setupFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void processErrorOccurred(QProcess::ProcessError error);

private:
    void setStatus(Status status);
    void relaunchKorvanta();

    Status _status = Starting;
    QString _setupProgram;
    QStringList _clientCommand;
    std::unique_ptr<QProcess> _setupProcess;
};

#pragma once

// Collects the failures of platform calls, one record per failing service and error text, and
// reports them to the platform every 30 seconds on its own thread. Records are dropped only once
// the platform has accepted them.

#include <chrono>
#include <map>
#include <string>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include "service/error_info.h"
#include "service/grpc_shared_channel.h"

class ErrorService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds reportInterval { 30000 };
    // At most this many records wait for a report; later ones are dropped and counted.
    static constexpr int maxRecords = 1000;

    explicit ErrorService(QObject* parent = nullptr);
    ~ErrorService() override;

    // Test access: the records waiting for the next report, in report order.
    QList<ErrorInfo> pendingErrors() const;
    bool isReportTimerActive() const { return _reportTimer.isActive(); }

signals:
    void channelChanged();
    void tokenChanged();

public slots:
    void setChannel(GrpcSharedChannel channel);
    void setToken(QByteArray token);
    void onError(ErrorInfo info);

private slots:
    void reportErrors();
    void updateReportTimer();

private:
    std::map<std::string, std::map<std::string, ErrorInfo>> _errors;
    QTimer _reportTimer;
    GrpcSharedChannel _channel;
    QByteArray _token;
    int _recordCount = 0;
    int _droppedCount = 0;
};

#pragma once

// The worker behind the user's meetings on "MeetingServiceThread": polls the platform's meeting
// list and reports only what changed, polls whether the user may create meetings, fetches the web
// links to create and edit a meeting, and cancels meetings.

#include <chrono>
#include <functional>
#include <utility>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "directory/meeting.h"
#include "service/error_info.h"
#include "service/grpc_shared_channel.h"

class MeetingService : public QObject {
    Q_OBJECT

public:
    struct MeetingServiceConfig {
        MeetingServiceConfig();

        std::function<bool(const GrpcSharedChannel&, const QByteArray&)> canCreate;
        std::function<QString(const GrpcSharedChannel&, const QByteArray&)> getCreateLink;
        std::function<std::pair<QList<MeetingInfo>, QList<QString>>(
            const GrpcSharedChannel&, const QByteArray&, QMap<QString, MeetingInfo>&)>
            list;
        std::function<void(const GrpcSharedChannel&, const QByteArray&, const QString&)> cancel;
        std::function<QString(const GrpcSharedChannel&, const QByteArray&, const QString&)> getEditLink;
        std::chrono::milliseconds updateInterval { 10000 };
        std::chrono::milliseconds refreshDelay { 10 };
        std::chrono::milliseconds canCreateRetryInterval { 5000 };
        std::chrono::milliseconds staleDataThreshold { 60000 };
    };

    static constexpr qint64 maxCanCreateRetryIntervalMs = 60000;

    explicit MeetingService(MeetingServiceConfig config = MeetingServiceConfig(), QObject* parent = nullptr);
    ~MeetingService() override;

    void setEnabled(bool enabled);
    void setToken(const QByteArray& token);
    void setChannel(const GrpcSharedChannel& channel);

    // Test access.
    bool isUpdateTimerActive() const { return _updateTimer.isActive(); }
    bool isCanCreateTimerActive() const { return _canCreateTimer.isActive(); }
    int canCreateTimerInterval() const { return _canCreateTimer.interval(); }

signals:
    void enabledChanged();
    void tokenChanged();
    void channelChanged();
    void meetingsUpdated(QList<MeetingInfo> meetingInfos);
    void meetingsRemoved(QStringList meetingIds);
    void canCreateMeetingChanged(bool canCreateMeeting);
    void createMeetingUrlReceived(QString url);
    void editMeetingUrlReceived(QString url);
    void initialFetchCompletedChanged(bool completed);
    void hasStaleDataChanged(bool hasStaleData);
    void serviceError(ErrorInfo info);

public slots:
    void requestCreateUrl();
    void requestEditUrl(QString meetingId);
    void requestCancel(QString meetingId);
    void onCompanyIdChanged();

private slots:
    void update();
    void updateCanCreateMeeting();

private:
    bool isReady() const;
    // Logs "cannot perform RPC" with the readiness fields; false when not ready.
    bool checkReady() const;
    void triggerRefresh();
    void scheduleUpdate(qint64 msec);
    void restartCanCreateTimer(qint64 msec);
    // Runs one platform call; true when it went through. Failures are logged as "<kind> error on
    // <call> RPC call", transport failures also reported through serviceError.
    template <typename Call> bool guardedCall(const char* callName, const Call& call);

    bool _enabled = false;
    bool _initialFetchCompleted = false;
    bool _hasStaleData = false;
    bool _canCreateMeeting = false;
    QElapsedTimer _fetchClock;
    QTimer _updateTimer;
    QTimer _canCreateTimer;
    QDeadlineTimer _nextUpdate { 0, Qt::CoarseTimer };
    MeetingServiceConfig _config;
    qint64 _canCreateRetryInterval;
    QByteArray _token;
    GrpcSharedChannel _channel;
    QMap<QString, MeetingInfo> _cache;
};

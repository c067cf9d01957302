#pragma once

// The meetings feature as QML sees it: the meeting model on the main thread, the MeetingService on
// "MeetingServiceThread", and the wiring between them (token, channel, company changes, the views'
// reference count, the flags, the create, edit and cancel requests and their answers).

#include <QByteArray>
#include <QString>

#include "directory/manager_base.h"
#include "directory/meeting_model.h"
#include "directory/meeting_service.h"
#include "service/error_info.h"
#include "service/grpc_shared_channel.h"

class RoomModel;

class MeetingManager : public ManagerBase {
    Q_OBJECT
    Q_PROPERTY(MeetingModel* meetingModel READ meetingModel CONSTANT)
    Q_PROPERTY(bool canCreateMeeting READ canCreateMeeting NOTIFY canCreateMeetingChanged)
    Q_PROPERTY(int refCounter READ refCounter WRITE setRefCounter NOTIFY refCounterChanged)
    Q_PROPERTY(bool initialFetchCompleted READ initialFetchCompleted NOTIFY initialFetchCompletedChanged)
    Q_PROPERTY(bool hasStaleData READ hasStaleData NOTIFY hasStaleDataChanged)

public:
    MeetingManager(ShutdownRegistry* registry, RoomModel* roomModel, QObject* parent);
    // For tests: the service built from this configuration.
    MeetingManager(ShutdownRegistry* registry, RoomModel* roomModel,
        MeetingService::MeetingServiceConfig config, QObject* parent);
    ~MeetingManager() override;

    MeetingModel* meetingModel() { return &_meetingModel; }
    bool canCreateMeeting() const { return _canCreateMeeting; }
    int refCounter() const { return _refCounter; }
    bool initialFetchCompleted() const { return _initialFetchCompleted; }
    bool hasStaleData() const { return _hasStaleData; }

    void setRefCounter(int value);

signals:
    void channelChanged(GrpcSharedChannel channel);
    void tokenChanged(QByteArray token);
    void companyIdChanged();
    void refCounterChanged(int refCounter);
    void initialFetchCompletedChanged();
    void hasStaleDataChanged();
    void canCreateMeetingChanged(bool canCreateMeeting);
    void requestCreateMeetingUrl();
    void requestCancel(QString meetingId);
    void createMeetingUrlReceived(QString url);
    void requestEditMeetingUrl(QString meetingId);
    void editMeetingUrlReceived(QString url);
    void serviceError(ErrorInfo info);

private slots:
    void setCanCreateMeeting(bool canCreate);
    void setInitialFetchCompleted(bool completed);
    void setHasStaleData(bool hasStaleData);

private:
    int _refCounter = 0;
    bool _initialFetchCompleted = false;
    bool _canCreateMeeting = false;
    bool _hasStaleData = false;
    MeetingModel _meetingModel;
};

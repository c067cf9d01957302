#pragma once

// Stands in for a user-stream service that the facade's handler has already let go of: the same
// signals, from an object the handler does not hold.

#include <QList>
#include <QObject>
#include <QString>

#include "media/media_stream_info.h"
#include "roomstate/chat_msg_info.h"
#include "roomstate/subroom_info.h"
#include "roomstate/user_info.h"
#include "service/service_error.h"

class StaleStream : public QObject {
    Q_OBJECT
signals:
    void statusChanged(bool connected);
    void serviceError(ServiceError::Code code);
    void userUpdate(UserInfo userInfo, QList<MediaStreamInfo> streams);
    void userLeft(QString id);
    void newChatMsg(ChatMsgInfo chatMsg);
    void subroomUpdate(SubroomInfo info);
    void subroomDelete(QString id);
};

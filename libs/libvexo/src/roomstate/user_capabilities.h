/*
 * Derives both capabilities from the source in a stored UserInfo: each is true unless the source
 * is DialIn, so Unknown counts as capable.
 */
#pragma once

#include <QObject>

#include "roomstate/user_info.h"

// What a participant's client can do, for QML.
class UserCapabilities : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canSendVideo READ canSendVideo NOTIFY canSendVideoChanged)
    Q_PROPERTY(bool canReceiveTextMessages READ canReceiveTextMessages NOTIFY canReceiveTextMessagesChanged)

public:
    UserCapabilities(const UserInfo& info, QObject* parent);

    bool canSendVideo() const { return _info.source != UserSource::DialIn; }
    bool canReceiveTextMessages() const { return _info.source != UserSource::DialIn; }

    void setClientInfo(const UserInfo& info);

signals:
    void canSendVideoChanged();
    void canReceiveTextMessagesChanged();

private:
    // A copy, so later changes to the caller's record show only after setClientInfo.
    UserInfo _info;
};

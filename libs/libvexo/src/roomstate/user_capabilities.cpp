/*
 * Swaps in a new participant record and signals only when the change enters or leaves the dial-in
 * source.
 */
#include "roomstate/user_capabilities.h"

UserCapabilities::UserCapabilities(const UserInfo& info, QObject* parent)
    : QObject(parent)
    , _info(info)
{
}

void UserCapabilities::setClientInfo(const UserInfo& info)
{
    // Read before _info is overwritten: App to Fake emits nothing, App to DialIn emits both
    // signals.
    const bool wasDialIn = _info.source == UserSource::DialIn;
    _info = info;
    if (wasDialIn != (_info.source == UserSource::DialIn)) {
        emit canSendVideoChanged();
        emit canReceiveTextMessagesChanged();
    }
}

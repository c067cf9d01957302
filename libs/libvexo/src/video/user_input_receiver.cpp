/*
 * Follows one stream at a time and republishes its mouse states as change signals. Setting a
 * source moves both connections, for states and for destruction, from the old stream to the new
 * one.
 */
#include "video/user_input_receiver.h"

UserInputReceiver::UserInputReceiver(QObject* parent)
    : QObject(parent)
{
}

void UserInputReceiver::setSource(VandrelStream* source)
{
    if (source == _source) {
        return;
    }
    if (_source) {
        disconnect(_source, &VandrelStream::mouseStateOut, this, &UserInputReceiver::mouseStateIn);
        disconnect(_source, &QObject::destroyed, this, &UserInputReceiver::sourceDestroyed);
    }
    _source = source;
    if (_source) {
        connect(_source, &VandrelStream::mouseStateOut, this, &UserInputReceiver::mouseStateIn);
        connect(_source, &QObject::destroyed, this, &UserInputReceiver::sourceDestroyed);
    }
    emit sourceChanged();
}

void UserInputReceiver::sourceDestroyed(QObject* obj)
{
    // Only the address is compared, since the object is already being destroyed. A signal from any
    // other object leaves the source alone.
    if (obj != nullptr && obj == _source) {
        _source = nullptr;
        emit sourceChanged();
    }
}

void UserInputReceiver::mouseStateIn(UserInputMouseState mouseState)
{
    const UserInputMouseState previous = _state;
    // Stored before the signals, so a slot reading the properties gets the new values. The
    // position is announced for each state, a button only when it differs.
    _state = mouseState;
    emit mousePositionRelativeChanged();
    if (previous.leftButton != _state.leftButton) {
        emit mouseButtonLeftDownChanged();
    }
    if (previous.rightButton != _state.rightButton) {
        emit mouseButtonRightDownChanged();
    }
    if (previous.otherButton != _state.otherButton) {
        emit mouseButtonOtherDownChanged();
    }
}

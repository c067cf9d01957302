/*
 * Applies the volume rule by watching two filtered views of the same user model, one for
 * participants and one for interpreters, both without the own user and both following the own
 * subroom. Users entering either view get their volume factor at once. State and audio changes of
 * interpreters can empty the active id and remember it in a suspended marker, from which it is
 * restored later. Every change of the active id goes through setActiveInterpreter, which
 * recomputes the volumes and then signals.
 */
#include "roomstate/interpreter_manager.h"

#include "core/flog.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"

InterpreterManager::InterpreterManager(UserModel* userModel, QObject* parent)
    : QObject(parent)
    , _userModel(userModel)
{
    // Checked before anything is connected; checkActiveInterpreter later uses the pointer without
    // a test and relies on this.
    if (!userModel) {
        throw FLOG_EXCEPTION("a valid UserModel must be given while constructing InterpreterManager");
    }
    _participantProxy.setSourceModel(userModel);
    _participantProxy.setFilterFlagsUserType(UserProxyModel::FilterFlagsUserTypeParticipant);
    _participantProxy.setExcludeSelf(true);
    connect(
        userModel, &UserModel::selfSubroomIdChanged, &_participantProxy, &UserProxyModel::setFilterSubroomId);
    connect(&_participantProxy, &UserSortProxyModel::userAdded, this,
        [this](User* user, bool) { applyInterpreterVolume(user); });

    _interpreterProxy.setSourceModel(userModel);
    _interpreterProxy.setFilterFlagsUserType(UserProxyModel::FilterFlagsUserTypeInterpreter);
    _interpreterProxy.setExcludeSelf(true);
    connect(
        userModel, &UserModel::selfSubroomIdChanged, &_interpreterProxy, &UserProxyModel::setFilterSubroomId);
    connect(&_interpreterProxy, &UserSortProxyModel::userAdded, this,
        [this](User* user, bool) { onInterpreterAdded(user); });
    connect(&_interpreterProxy, &UserSortProxyModel::userAboutToBeRemoved, this,
        &InterpreterManager::onInterpreterRemoved);

    // Connected to the manager's own signal, so the markers are checked on every change of the
    // active id, whether the user or a handler here caused it.
    connect(this, &InterpreterManager::activeInterpreterChanged, this,
        &InterpreterManager::checkActiveInterpreter);
}

InterpreterManager::~InterpreterManager()
{
    // The proxies go before the base; nothing of them may reach the manager while they do.
    _participantProxy.disconnect(this);
    _interpreterProxy.disconnect(this);
}

void InterpreterManager::setActiveInterpreter(const QString& userId)
{
    if (userId == _activeInterpreter) {
        return;
    }
    // Stored before the loop because applyInterpreterVolume reads it; the signal comes last, so
    // listeners find the volumes already updated.
    _activeInterpreter = userId;
    for (int row = 0; row < _participantProxy.rowCount(); ++row) {
        applyInterpreterVolume(_participantProxy.userAt(row));
    }
    emit activeInterpreterChanged(_activeInterpreter);
}

void InterpreterManager::applyInterpreterVolume(User* user)
{
    if (!user) {
        return;
    }
    // Example with "a" active: "a" gets 1.0, another interpreter 0.0 and an ordinary participant
    // 0.04. With nobody active, the interpreters get 0.0 and the participant 1.0.
    float factor = 1.0f;
    if (_activeInterpreter.isEmpty()) {
        factor = user->interpreter() ? 0.0f : 1.0f;
    } else if (user->id() == _activeInterpreter) {
        factor = 1.0f;
    } else {
        factor = user->interpreter() ? 0.0f : 0.04f;
    }
    user->setVolumeFactor(factor);
}

void InterpreterManager::onInterpreterAdded(User* user)
{
    if (!user) {
        return;
    }
    user->setLocallyMuted(false);
    applyInterpreterVolume(user);
    // The proxy serves as context object for both lambdas, although they call the manager. This
    // lets onInterpreterRemoved cut them together by naming user and proxy, as a lambda cannot be
    // named in a disconnect.
    connect(user, &User::audioMediaChanged, &_interpreterProxy,
        [this, user](UserMedia* media) { onInterpreterAudioChanged(user, media != nullptr); });
    connect(user, &User::stateChanged, &_interpreterProxy, [this, user] { onInterpreterStateChanged(user); });
}

void InterpreterManager::onInterpreterAudioChanged(User* user, bool hasAudio)
{
    if (!user) {
        return;
    }
    if (hasAudio) {
        // Both conditions are needed: an interpreter chosen in the meantime must not be displaced,
        // and only the one that was set aside may come back.
        if (_activeInterpreter.isEmpty() && _suspendedByAudio == user->id()) {
            _suspendedByAudio.clear();
            setActiveInterpreter(user->id());
        }
    } else if (user->id() == _activeInterpreter) {
        // Remembered before the active id is emptied. If "7" is active and loses its audio, the
        // marker becomes "7" and the active id empty; when audio returns, "7" is active again and
        // the marker empty.
        _suspendedByAudio = user->id();
        setActiveInterpreter(QString());
    }
}

void InterpreterManager::onInterpreterStateChanged(User* user)
{
    if (user->state() != UserState::Connected) {
        if (user->id() == _activeInterpreter) {
            _suspendedByState = user->id();
            setActiveInterpreter(QString());
        }
    } else if (_activeInterpreter.isEmpty() && _suspendedByState == user->id()) {
        _suspendedByState.clear();
        setActiveInterpreter(user->id());
    }
}

void InterpreterManager::checkActiveInterpreter()
{
    User* user = _userModel->getUserById(_activeInterpreter);
    if (!user) {
        return;
    }
    // An active user who is not connected has not come back from a suspension, so the marker is
    // dropped, whichever id it holds; the audio marker below is treated alike.
    if (user->state() != UserState::Connected) {
        _suspendedByState.clear();
    }
    if (!user->audioMedia()) {
        _suspendedByAudio.clear();
    }
}

// A user also leaves this view when a filter stops matching, for example after a change of the own
// subroom, so the object may live on. That is why its volume is recomputed and its connections are
// cut here.
void InterpreterManager::onInterpreterRemoved(User* user)
{
    if (!user) {
        return;
    }
    applyInterpreterVolume(user);
    if (user->id() == _activeInterpreter) {
        setActiveInterpreter(QString());
    }
    disconnect(user, nullptr, &_interpreterProxy, nullptr);
    // Forgetting the id in both markers prevents a user who later enters the view again from being
    // made active without a new choice.
    if (_suspendedByState == user->id()) {
        _suspendedByState.clear();
    }
    if (_suspendedByAudio == user->id()) {
        _suspendedByAudio.clear();
    }
}

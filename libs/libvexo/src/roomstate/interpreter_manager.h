#pragma once

#include <QObject>
#include <QString>

#include "roomstate/user_proxy_model.h"

class User;
class UserModel;

// Holds the interpreter the listener chose and sets every user's playback volume factor from it:
// without one, interpreters are silent; with one, it is heard fully, other interpreters not at all
// and everybody else at 4 %. Steps an interpreter aside while its audio or its connection is gone
// and brings it back when it returns, unless another was chosen meanwhile.
class InterpreterManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString activeInterpreter READ activeInterpreter WRITE setActiveInterpreter NOTIFY
            activeInterpreterChanged)

public:
    // Throws flog::exception for a null user model.
    InterpreterManager(UserModel* userModel, QObject* parent);
    ~InterpreterManager() override;

    QString activeInterpreter() const { return _activeInterpreter; }
    void setActiveInterpreter(const QString& userId);

    // The volume rule, applied to one user.
    void applyInterpreterVolume(User* user);

    // Called with an interpreter's audio presence (its audio media object) when it changes; the
    // media transport wires the audio media signal to it.
    void onInterpreterAudioChanged(User* user, bool hasAudio);

signals:
    void activeInterpreterChanged(QString userId);

private:
    void onInterpreterAdded(User* user);
    void onInterpreterRemoved(User* user);
    void onInterpreterStateChanged(User* user);
    void checkActiveInterpreter();

    UserModel* _userModel = nullptr;
    QString _activeInterpreter;
    QString _suspendedByState;
    QString _suspendedByAudio;
    UserProxyModel _participantProxy;
    UserProxyModel _interpreterProxy;
};

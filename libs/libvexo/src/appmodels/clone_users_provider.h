#pragma once

// A developer aid that fills the local participant list with copies ("clones") of the self user.
// Clones are announced with the same pair of signals the user model takes from the user stream
// (an update with the record, a removal by id); permission changes and moves to the lobby that the
// views ask for a clone are applied to the clone here. A share of each new clone can be made to
// wait in the waiting room, raise a hand, act as interpreter or come in by dial-in.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "media/media_stream_info.h"
#include "roomstate/user_enums.h"
#include "roomstate/user_info.h"
#include "roomstate/user_model.h"

// Overrides for the first clones: empty texts and zero numbers keep the cloned value.
struct CloneUserPreset {
    QString id;
    QString name;
    QString initials;
    QString city;
    int stageAppearanceOffset = 0; // subtracted from the stage appearance time
    int source = 0; // a UserSource::Type
};

class CloneUsersProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(int clones READ clones WRITE setClones NOTIFY clonesChanged)
    Q_PROPERTY(bool randomizePermissions READ randomizePermissions WRITE setRandomizePermissions NOTIFY
            randomizePermissionsChanged)
    Q_PROPERTY(
        int pctInWaitingRoom READ pctInWaitingRoom WRITE setPctInWaitingRoom NOTIFY pctInWaitingRoomChanged)
    Q_PROPERTY(int pctHandRaise READ pctHandRaise WRITE setPctHandRaise NOTIFY pctHandRaiseChanged)
    Q_PROPERTY(int pctInterpreter READ pctInterpreter WRITE setPctInterpreter NOTIFY pctInterpreterChanged)
    Q_PROPERTY(int pctDialIn READ pctDialIn WRITE setPctDialIn NOTIFY pctDialInChanged)
public:
    static constexpr int maxClones = 2000;

    explicit CloneUsersProvider(QObject* parent = nullptr);
    ~CloneUsersProvider() override;

    // The model whose self user is the template.
    void setUserModel(UserModel* model) { _userModel = model; }
    void setPresets(const QList<CloneUserPreset>& presets) { _presets = presets; }

    bool connected() const { return _connected; }
    int clones() const { return _clones; }
    void setClones(int clones);
    bool randomizePermissions() const { return _randomizePermissions; }
    void setRandomizePermissions(bool value);
    int pctInWaitingRoom() const { return _pctInWaitingRoom; }
    void setPctInWaitingRoom(int pct);
    int pctHandRaise() const { return _pctHandRaise; }
    void setPctHandRaise(int pct);
    int pctInterpreter() const { return _pctInterpreter; }
    void setPctInterpreter(int pct);
    int pctDialIn() const { return _pctDialIn; }
    void setPctDialIn(int pct);

    // The clones in creation order.
    const QList<UserInfo>& cloneList() const { return _list; }

    // The id a waiting clone's group gets from a UUID text: name-based (version 5 bits, RFC
    // variant) with byte 10 set to 0x23.
    static QString derivedId(const QString& uuidText);

signals:
    void userUpdate(UserInfo userInfo, QList<MediaStreamInfo> streams);
    void userRemoved(QString userId);
    void clonesChanged();
    void randomizePermissionsChanged();
    void pctInWaitingRoomChanged();
    void pctHandRaiseChanged();
    void pctInterpreterChanged();
    void pctDialInChanged();

public slots:
    void setConnected(bool connected);
    void modifyUserPermissionFlag(QString userId, UserPermissionType permType, bool permValue);
    void onRequestMoveUsersToLobby(QString roomId, QStringList userIds);

private:
    void rebuild();
    UserInfo makeClone(const UserInfo& templ) const;
    void randomize(UserInfo& clone) const;
    void updateClone(const UserInfo& record);
    int indexOf(const QString& id) const;

    bool _connected = false;
    bool _randomizePermissions = false;
    int _clones = 0;
    int _pctInWaitingRoom = 0;
    int _pctHandRaise = 0;
    int _pctInterpreter = 0;
    int _pctDialIn = 0;
    QPointer<UserModel> _userModel;
    QList<UserInfo> _list;
    QList<CloneUserPreset> _presets;
};

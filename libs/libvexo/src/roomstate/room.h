/*
 * Presents a room record as an object with properties for C++ and QML. Its state has three
 * sources: the record, which changes only through update; the favourite mark and the join flag,
 * which are set directly; and the tree links with their counts, which follow from setParentRoom
 * and from rooms being destroyed. The parent room is separate from the QObject parent given to the
 * constructor: the first is a place in the tree, the second decides ownership.
 */
#pragma once

#include <ostream>

#include <QObject>
#include <QSet>
#include <QString>

#include "roomstate/room_info.h"

#include "directory/platform_subroom_model.h"
class Subroom;

// The room options a user can ask to change; they travel to the room service call.
enum class RoomFeature {
    // The numbers are written out so that reordering the lines cannot change the value an option
    // is sent with. A new option needs a new number, a field in the record, a property with its
    // signal, and a row in the table in Room::update.
    HideCameraOffOption = 0,
    SixteenByNineVideos = 1,
    CenteredVideoGrid = 2,
    AllowCopyRoomInfo = 3,
    AllowWebviewer = 4,
    SortVideoGridAlphabetically = 5,
    RaiseHands = 6,
    HideRaisedHands = 7,
    UseMediaServerVideo = 8,
    DisableMiniWindow = 9,
    DisableJoinAndLeaveNotifications = 10,
    EnforceLegacyBlur = 11,
};
// Lets the value be stored in a QVariant and passed as a signal argument.
Q_DECLARE_METATYPE(RoomFeature)

// One room of the company: name, place in the room tree, joinability, the room options, its
// subrooms and the user's favourite mark. Counts the static rooms, meetings and departments
// below it.
class Room : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString parentId READ parentId NOTIFY parentIdChanged)
    Q_PROPERTY(Room* parentRoom READ parentRoom NOTIFY parentRoomChanged)
    Q_PROPERTY(PlatformSubroomModel* subrooms READ subrooms CONSTANT)
    Q_PROPERTY(bool isStaticRoom READ isStaticRoom CONSTANT)
    Q_PROPERTY(bool isMeeting READ isMeeting CONSTANT)
    Q_PROPERTY(bool isDepartment READ isDepartment CONSTANT)
    Q_PROPERTY(bool joinable READ joinable NOTIFY joinableChanged)
    Q_PROPERTY(bool editable READ editable NOTIFY editableChanged)
    Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY favoriteChanged)
    Q_PROPERTY(bool allowSpectators READ allowSpectators NOTIFY allowSpectatorsChanged)
    Q_PROPERTY(int staticRoomCount READ staticRoomCount NOTIFY staticRoomCountChanged)
    Q_PROPERTY(int meetingCount READ meetingCount NOTIFY meetingCountChanged)
    Q_PROPERTY(int departmentCount READ departmentCount NOTIFY departmentCountChanged)
    Q_PROPERTY(int maxActiveParticipants READ maxActiveParticipants NOTIFY maxActiveParticipantsChanged)
    Q_PROPERTY(bool hideCameraOffOption READ hideCameraOffOption WRITE setHideCameraOffOption NOTIFY
            hideCameraOffOptionChanged)
    Q_PROPERTY(bool sixteenByNineVideos READ sixteenByNineVideos WRITE setSixteenByNineVideos NOTIFY
            sixteenByNineVideosChanged)
    Q_PROPERTY(bool centeredVideoGrid READ centeredVideoGrid WRITE setCenteredVideoGrid NOTIFY
            centeredVideoGridChanged)
    Q_PROPERTY(bool allowCopyRoomInfo READ allowCopyRoomInfo WRITE setAllowCopyRoomInfo NOTIFY
            allowCopyRoomInfoChanged)
    Q_PROPERTY(bool sortVideoGridAlphabetically READ sortVideoGridAlphabetically WRITE
            setSortVideoGridAlphabetically NOTIFY sortVideoGridAlphabeticallyChanged)
    Q_PROPERTY(bool allowWebviewer READ allowWebviewer WRITE setAllowWebviewer NOTIFY allowWebviewerChanged)
    Q_PROPERTY(bool raiseHands READ raiseHands WRITE setRaiseHands NOTIFY raiseHandsChanged)
    Q_PROPERTY(
        bool hideRaisedHands READ hideRaisedHands WRITE setHideRaisedHands NOTIFY hideRaisedHandsChanged)
    Q_PROPERTY(bool useMediaServerVideo READ useMediaServerVideo WRITE setUseMediaServerVideo NOTIFY
            useMediaServerVideoChanged)
    Q_PROPERTY(bool disableMiniWindow READ disableMiniWindow WRITE setDisableMiniWindow NOTIFY
            disableMiniWindowChanged)
    Q_PROPERTY(bool disableJoinAndLeaveNotifications READ disableJoinAndLeaveNotifications WRITE
            setDisableJoinAndLeaveNotifications NOTIFY disableJoinAndLeaveNotificationsChanged)
    Q_PROPERTY(bool enforceLegacyBlur READ enforceLegacyBlur WRITE setEnforceLegacyBlur NOTIFY
            enforceLegacyBlurChanged)

public:
    // Throws flog::exception "cannot create room without id" for a record without id.
    Room(const RoomInfo& info, QObject* parent);
    // Unlinks the room from its parent and clears the parent pointer of its children; the children
    // themselves are not deleted here.
    ~Room() override;

    // The reference stays bound to this room's record, so its contents change with the next
    // update; copy it to compare old and new.
    const RoomInfo& info() const { return _info; }
    // Fixed for the life of the room, because update rejects a record with another id.
    QString id() const { return _info.id; }
    QString name() const { return _info.name; }
    // The parent named by the record. It may differ from the id of parentRoom() while the link has
    // not caught up.
    QString parentId() const { return _info.parentId; }
    // The linked room, or null when the room has no link.
    Room* parentRoom() const { return _parentRoom; }
    PlatformSubroomModel* subrooms() const { return _subrooms; }
    // Keeps its value from construction, which is why the three type properties can be CONSTANT.
    RoomType type() const { return _info.type; }
    bool isStaticRoom() const { return _info.type == RoomType::StaticRoom; }
    bool isMeeting() const { return _info.type == RoomType::Meeting; }
    bool isDepartment() const { return _info.type == RoomType::Department; }
    // A meeting needs both the grant from setJoinable and the record's flag. As the grant starts
    // out false, a meeting whose record says joinable still returns false until setJoinable(true).
    // For other rooms the record alone decides.
    bool joinable() const { return isMeeting() ? _joinFlag && _info.joinable : _info.joinable; }
    bool editable() const { return _info.editable; }
    bool favorite() const { return _favorite; }
    bool allowSpectators() const { return _info.allowSpectators; }
    // The three counts are stored values and cost nothing to read. The room itself is not
    // included, so a static room without children returns 0.
    int staticRoomCount() const { return _staticRoomCount; }
    int meetingCount() const { return _meetingCount; }
    int departmentCount() const { return _departmentCount; }
    int maxActiveParticipants() const { return _info.maxActiveParticipants; }
    // Has a change signal but no property, so it is read from C++ only.
    qint64 sortIndex() const { return _info.sortIndex; }
    // Direct children only, in no particular order. This is the live set: calling setParentRoom on
    // a child changes it, so take a copy before relinking children in a loop.
    const QSet<Room*>& children() const { return _children; }

    // Room options: a write is a request to change the option (requestRoomFeatureChange); the
    // value changes only with a newer record.
    bool hideCameraOffOption() const { return _info.hideCameraOffOption; }
    // Stores nothing and does not compare, so a request goes out even if the value is the current
    // one. Until a newer record arrives the getter returns the old value. The other option setters
    // work the same way.
    void setHideCameraOffOption(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::HideCameraOffOption, value);
    }
    bool sixteenByNineVideos() const { return _info.sixteenByNineVideos; }
    void setSixteenByNineVideos(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::SixteenByNineVideos, value);
    }
    bool centeredVideoGrid() const { return _info.centeredVideoGrid; }
    void setCenteredVideoGrid(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::CenteredVideoGrid, value);
    }
    bool allowCopyRoomInfo() const { return _info.allowCopyRoomInfo; }
    void setAllowCopyRoomInfo(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::AllowCopyRoomInfo, value);
    }
    bool sortVideoGridAlphabetically() const { return _info.sortVideoGridAlphabetically; }
    void setSortVideoGridAlphabetically(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::SortVideoGridAlphabetically, value);
    }
    bool allowWebviewer() const { return _info.allowWebviewer; }
    void setAllowWebviewer(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::AllowWebviewer, value);
    }
    bool raiseHands() const { return _info.raiseHands; }
    void setRaiseHands(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::RaiseHands, value);
    }
    bool hideRaisedHands() const { return _info.hideRaisedHands; }
    void setHideRaisedHands(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::HideRaisedHands, value);
    }
    bool useMediaServerVideo() const { return _info.useMediaServerVideo; }
    void setUseMediaServerVideo(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::UseMediaServerVideo, value);
    }
    bool disableMiniWindow() const { return _info.disableMiniWindow; }
    void setDisableMiniWindow(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::DisableMiniWindow, value);
    }
    bool disableJoinAndLeaveNotifications() const { return _info.disableJoinAndLeaveNotifications; }
    void setDisableJoinAndLeaveNotifications(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::DisableJoinAndLeaveNotifications, value);
    }
    bool enforceLegacyBlur() const { return _info.enforceLegacyBlur; }
    void setEnforceLegacyBlur(bool value)
    {
        emit requestRoomFeatureChange(_info.id, RoomFeature::EnforceLegacyBlur, value);
    }

    // Unlike the option setters this takes effect at once and sends no request.
    void setFavorite(bool value);
    // The record must carry this room's id. If no value differs, the room emits none of its change
    // signals.
    void update(const RoomInfo& info);
    // Accepts nullptr to unlink, and ignores the room itself and the current parent. It does not
    // compare the new parent with parentId(), and it leaves the QObject parent alone.
    void setParentRoom(Room* parent);
    // Joinability granted by the meeting that uses this room.
    void setJoinable(bool joinable);
    Subroom* getSubroomById(const QString& id) const;
    // The linked parent's id (the top-level id without one) differs from the record's parent id.
    bool hasUnresolvedParent() const;

signals:
    void nameChanged(QString name);
    // Emitted while parentRoom() is still the old link, so a handler can look up the new id and
    // call setParentRoom.
    void parentIdChanged(QString previousParentId, QString newParentId);
    // Also emitted after the linked parent was destroyed; parentRoom() is null by then.
    void parentRoomChanged();
    // Carries no value because either of two flags may have changed; the result has to be read
    // from joinable().
    void joinableChanged();
    void editableChanged();
    void favoriteChanged();
    void allowSpectatorsChanged(bool allowSpectators);
    void staticRoomCountChanged();
    void meetingCountChanged();
    void departmentCountChanged();
    void maxActiveParticipantsChanged(int maxActiveParticipants);
    void sortIndexChanged();
    // The table in Room::update stores this signal and the other option signals as pointers to
    // members taking one bool, so they must all keep that signature.
    void hideCameraOffOptionChanged(bool hideCameraOffOption);
    void sixteenByNineVideosChanged(bool sixteenByNineVideos);
    void centeredVideoGridChanged(bool centeredVideoGrid);
    void allowCopyRoomInfoChanged(bool allowCopyRoomInfo);
    void sortVideoGridAlphabeticallyChanged(bool sortVideoGridAlphabetically);
    void allowWebviewerChanged(bool allowWebviewer);
    void raiseHandsChanged(bool raiseHands);
    void hideRaisedHandsChanged(bool hideRaisedHands);
    void useMediaServerVideoChanged(bool useMediaServerVideo);
    void disableMiniWindowChanged(bool disableMiniWindow);
    void disableJoinAndLeaveNotificationsChanged(bool disableJoinAndLeaveNotifications);
    void enforceLegacyBlurChanged(bool enforceLegacyBlur);
    // The only effect of the option setters. The room id is included so that one handler can serve
    // many rooms.
    void requestRoomFeatureChange(QString roomId, RoomFeature setting, bool newValue);

private slots:
    void onParentDestroyed();

private:
    void removeChild(Room* child);
    void markForRecount();
    void recount();

    int _staticRoomCount = 0;
    int _meetingCount = 0;
    int _departmentCount = 0;
    bool _countsDirty = false;
    bool _favorite = false;
    // Not owned. Cleared by the parent's destructor, so a child never calls back into a parent
    // that is being destroyed.
    Room* _parentRoom = nullptr;
    // The last accepted values; id and type remain those given to the constructor.
    RoomInfo _info;
    // Not owned. A room in this set has its _parentRoom pointing here; setParentRoom and the
    // destructor change both sides together.
    QSet<Room*> _children;
    // Created in the constructor as a QObject child of the room, so it is deleted with it and is
    // available for the room's whole life.
    PlatformSubroomModel* _subrooms = nullptr;
    // The meeting's grant. It is kept apart from the record so that an update cannot overwrite it.
    bool _joinFlag = false;
};

// "Room{info=RoomInfo{...}}", "Room{nullptr}"
std::ostream& operator<<(std::ostream& out, const Room* room);

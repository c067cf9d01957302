/*
 * Keeps a list of artificial users copied from the local user and announces them through
 * userUpdate and userRemoved. Changing the connection state or the clone count leads to rebuild(),
 * which grows or shrinks the list to the wanted size. Each new clone passes through makeClone,
 * then an optional preset for its position, then randomize. Permission changes and lobby moves
 * edit a copy of a stored record and hand it to updateClone, which publishes the difference and
 * drops clones that may no longer join.
 */
#include "appmodels/clone_users_provider.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

#include "core/utils.h"
#include "roomstate/subroom.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"

namespace {

// Passes with the given percentage: a uniform draw from 0 to 99 below it.
bool percentTest(int pct)
{
    // The largest draw is 99, so 0 never passes and 100 always does.
    return static_cast<int>(QRandomGenerator::global()->bounded(100)) < pct;
}

// True when the top bit of one 32-bit draw is clear.
bool coin()
{
    return (QRandomGenerator::global()->generate() & 0x80000000u) == 0;
}

// Reports whether the value really changed, so the setters emit and rebuild only then.
template <typename T> bool store(T& member, T value)
{
    if (member == value) {
        return false;
    }
    member = value;
    return true;
}

} // namespace

CloneUsersProvider::CloneUsersProvider(QObject* parent)
    : QObject(parent)
{
}

CloneUsersProvider::~CloneUsersProvider() = default;

// The same input text gives the same id, because the result depends only on the hash of its bytes.
// SHA-1 yields 20 bytes and a UUID holds 16, so the rest is cut off.
QString CloneUsersProvider::derivedId(const QString& uuidText)
{
    QString hex = uuidText;
    hex.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
    QByteArray bytes
        = QCryptographicHash::hash(QByteArray::fromHex(hex.toLatin1()), QCryptographicHash::Sha1).left(16);
    // Sets the UUID version to 5 and, on the next line, the RFC 4122 variant, keeping the other
    // hash bits: 0xAB becomes 0x5B here, and 0xFF becomes 0xBF there.
    bytes[6] = static_cast<char>((static_cast<quint8>(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = static_cast<char>((static_cast<quint8>(bytes[8]) & 0x3F) | 0x80);
    bytes[10] = static_cast<char>(0x23);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

// Disconnecting removes the clones but leaves _clones untouched, so reconnecting builds that
// number again.
void CloneUsersProvider::setConnected(bool connected)
{
    if (store(_connected, connected)) {
        rebuild();
    }
}

void CloneUsersProvider::setClones(int clones)
{
    if (store(_clones, clones)) {
        emit clonesChanged();
        rebuild();
    }
}

// Does not rebuild: like the percentages below, the new value applies to clones made afterwards,
// and existing ones keep what they drew.
void CloneUsersProvider::setRandomizePermissions(bool value)
{
    if (store(_randomizePermissions, value)) {
        emit randomizePermissionsChanged();
    }
}

void CloneUsersProvider::setPctInWaitingRoom(int pct)
{
    if (store(_pctInWaitingRoom, pct)) {
        emit pctInWaitingRoomChanged();
    }
}

void CloneUsersProvider::setPctHandRaise(int pct)
{
    if (store(_pctHandRaise, pct)) {
        emit pctHandRaiseChanged();
    }
}

void CloneUsersProvider::setPctInterpreter(int pct)
{
    if (store(_pctInterpreter, pct)) {
        emit pctInterpreterChanged();
    }
}

void CloneUsersProvider::setPctDialIn(int pct)
{
    if (store(_pctDialIn, pct)) {
        emit pctDialInChanged();
    }
}

int CloneUsersProvider::indexOf(const QString& id) const
{
    for (int i = 0; i < _list.size(); ++i) {
        if (_list[i].id == id) {
            return i;
        }
    }
    return -1;
}

void CloneUsersProvider::rebuild()
{
    const User* self = _userModel ? _userModel->self() : nullptr;
    // Without a local user there is nothing to copy, so the target is zero and the existing clones
    // are removed.
    const int target = (self && _connected) ? _clones : 0;
    const UserInfo templ = self ? self->userInfo() : UserInfo();
    // Shrinking from the end leaves the earlier clones at their positions, which also select their
    // presets.
    while (_list.size() > target) {
        const QString id = _list.takeLast().id;
        emit userRemoved(id);
    }
    // The list stops growing at maxClones even when _clones asks for more.
    while (_list.size() < target && _list.size() < maxClones) {
        UserInfo clone = makeClone(templ);
        const int position = static_cast<int>(_list.size());
        // Presets go by list position, and a field left empty or zero keeps the generated value.
        if (position < _presets.size()) {
            const CloneUserPreset& preset = _presets[position];
            if (!preset.name.isEmpty()) {
                clone.name = preset.name;
            }
            if (!preset.id.isEmpty()) {
                clone.id = preset.id;
            }
            if (!preset.initials.isEmpty()) {
                clone.initials = preset.initials;
            }
            if (!preset.city.isEmpty()) {
                clone.city = preset.city;
            }
            if (preset.stageAppearanceOffset != 0) {
                clone.stageAppearanceTime -= preset.stageAppearanceOffset;
            }
            if (preset.source != 0) {
                clone.source = static_cast<UserSource::Type>(preset.source);
            }
        }
        // Runs after the preset, so a successful draw can replace a preset city or source.
        randomize(clone);
        _list.append(clone);
        emit userUpdate(clone, {});
    }
}

// Whatever is not overwritten here, such as the group and the media permissions, is inherited from
// the local user. The stage time is one less than the template's: 1000 becomes 999.
UserInfo CloneUsersProvider::makeClone(const UserInfo& templ) const
{
    UserInfo clone = templ;
    clone.id = QString::fromStdString(utils::randomString(8));
    clone.name = QStringLiteral("zz%1 (clone)").arg(clone.id);
    clone.initials = clone.id.right(2).toUpper();
    clone.clone = true;
    clone.self = false;
    clone.admin = false;
    clone.canPromote = false;
    clone.stageAppearanceTime = templ.stageAppearanceTime - 1;
    return clone;
}

void CloneUsersProvider::randomize(UserInfo& clone) const
{
    if (_randomizePermissions) {
        clone.chatAllowed = coin();
        clone.audioAllowed = coin();
        clone.videoAllowed = coin();
    }
    // A waiting clone gets a newly derived group id and, by the next test, no raised hand.
    if (percentTest(_pctInWaitingRoom)) {
        clone.inWaitingRoom = true;
        clone.subroomId = derivedId(QUuid::createUuid().toString());
    }
    if (!clone.inWaitingRoom && percentTest(_pctHandRaise)) {
        clone.handState = UserHandState::Raised;
        clone.handStateChangeTime = QDateTime::currentMSecsSinceEpoch();
    }
    if (percentTest(_pctInterpreter)) {
        clone.city = QStringLiteral("INTERPRETER");
    }
    if (percentTest(_pctDialIn)) {
        clone.source = UserSource::DialIn;
    }
}

void CloneUsersProvider::modifyUserPermissionFlag(QString userId, UserPermissionType permType, bool permValue)
{
    const int at = indexOf(userId);
    if (at < 0) {
        return;
    }
    // The edit is made on a copy because updateClone compares it with the stored record; changing
    // the list directly would leave no difference to announce.
    UserInfo record = _list[at];
    switch (permType) {
    case UserPermissionType::Vip:
        record.vip = permValue;
        break;
    case UserPermissionType::Screenshare:
        record.canScreenshare = permValue;
        break;
    case UserPermissionType::Audio:
        record.audioAllowed = permValue;
        break;
    case UserPermissionType::Video:
        record.videoAllowed = permValue;
        break;
    case UserPermissionType::Chat:
        record.chatAllowed = permValue;
        break;
    // Clearing this permission makes updateClone remove the clone.
    case UserPermissionType::Join:
        record.joinAllowed = permValue;
        break;
    }
    updateClone(record);
}

void CloneUsersProvider::onRequestMoveUsersToLobby(QString roomId, QStringList userIds)
{
    Q_UNUSED(roomId)
    for (auto it = userIds.crbegin(); it != userIds.crend(); ++it) {
        // Looks up each id anew, since updateClone can remove entries and shift the indexes.
        const int at = indexOf(*it);
        if (at < 0) {
            continue;
        }
        UserInfo record = _list[at];
        record.inWaitingRoom = false;
        record.subroomId = Subroom::lobbyId();
        updateClone(record);
    }
}

// The record must not refer to an element of _list, because its id is still read after removeAt.
// For a clone that loses the join permission, userUpdate is emitted first and userRemoved follows.
void CloneUsersProvider::updateClone(const UserInfo& record)
{
    const int at = indexOf(record.id);
    if (at < 0) {
        return;
    }
    if (_list[at] != record) {
        _list[at] = record;
        emit userUpdate(record, {});
    }
    if (record.joinAllowed) {
        return;
    }
    _list.removeAt(at);
    emit userRemoved(record.id);
    if (_list.size() != _clones) {
        // Lowers the wanted count before rebuilding; otherwise rebuild() would fill the gap with a
        // new clone. Removing one of 5 sets _clones to 4, which already matches the list.
        _clones = static_cast<int>(_list.size());
        emit clonesChanged();
        rebuild();
    }
}

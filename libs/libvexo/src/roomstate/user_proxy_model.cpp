/*
 * Decides which source rows the filtered user list shows. Each setter stores a changed value and
 * emits its signal, and the constructor ties those signals to invalidateFilter, which has the rows
 * tested by filterAcceptsRow again. That fetches the User from the row and hands it to
 * acceptsUser, where self exclusion, the three flag sets, the subroom and the search words must
 * all agree. The flag sets share matchesFlags, which asks the set's own static function about the
 * flags that are set.
 */
#include "roomstate/user_proxy_model.h"

#include <initializer_list>

#include "core/flog.h"
#include "roomstate/user.h"

namespace {

// The flag rule shared by the three sets: the listed values set in `flags` are tested; all must
// pass with matchAll, at least one without. Other bits are not tested.
template <typename Test>
bool matchesFlags(uint flags, bool matchAll, std::initializer_list<uint> values, Test test)
{
    // Zero means that the set doesn't filter at all.
    if (flags == 0) {
        return true;
    }
    bool any = false;
    for (uint value : values) {
        if ((flags & value) == 0) {
            continue;
        }
        const bool passed = test(value);
        if (matchAll && !passed) {
            return false;
        }
        any = any || passed;
    }
    // With flags 3 (VIP and Admin), a VIP who isn't an admin passes without matchAll and fails
    // with it. Flags with none of the listed bits test nothing, so they pass with matchAll and
    // fail without.
    return matchAll ? true : any;
}

} // namespace

UserProxyModel::UserProxyModel(QObject* parent)
    : UserSortProxyModel(parent)
{
    // A setting that acceptsUser reads needs its connection here, or changing it would leave the
    // old rows showing.
    connect(this, &UserProxyModel::filterStringChanged, this, &UserProxyModel::invalidateFilter);
    connect(this, &UserProxyModel::filterSubroomIdChanged, this, &UserProxyModel::invalidateFilter);
    connect(this, &UserProxyModel::filterFlagsUserAttributeChanged, this, &UserProxyModel::invalidateFilter);
    connect(this, &UserProxyModel::filterFlagsUserTypeChanged, this, &UserProxyModel::invalidateFilter);
    connect(this, &UserProxyModel::filterFlagsUserPresenceChanged, this, &UserProxyModel::invalidateFilter);
    connect(this, &UserProxyModel::matchAllFilterFlagsUserAttributeChanged, this,
        &UserProxyModel::invalidateFilter);
    connect(
        this, &UserProxyModel::matchAllFilterFlagsUserTypeChanged, this, &UserProxyModel::invalidateFilter);
    connect(this, &UserProxyModel::matchAllFilterFlagsUserPresenceChanged, this,
        &UserProxyModel::invalidateFilter);
    connect(this, &UserProxyModel::excludeSelfChanged, this, &UserProxyModel::invalidateFilter);
}

void UserProxyModel::setFilterString(const QString& text)
{
    if (text == _filterString) {
        return;
    }
    // Text and words must both be up to date before the signal, since the filter run it starts
    // reads _filterWords.
    _filterString = text;
    // "  Ann  Paris" becomes "ann" and "paris"; a text of spaces alone gives no words and so
    // filters nothing.
    _filterWords = text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    emit filterStringChanged(_filterString);
}

void UserProxyModel::setFilterSubroomId(const QString& id)
{
    if (id == _filterSubroomId) {
        return;
    }
    _filterSubroomId = id;
    emit filterSubroomIdChanged(id);
}

void UserProxyModel::setFilterFlagsUserAttribute(uint flags)
{
    if (flags == _filterFlagsUserAttribute) {
        return;
    }
    _filterFlagsUserAttribute = flags;
    emit filterFlagsUserAttributeChanged(FilterFlagsUserAttribute(flags));
}

void UserProxyModel::setFilterFlagsUserType(uint flags)
{
    if (flags == _filterFlagsUserType) {
        return;
    }
    _filterFlagsUserType = flags;
    emit filterFlagsUserTypeChanged(FilterFlagsUserType(flags));
}

void UserProxyModel::setFilterFlagsUserPresence(uint flags)
{
    if (flags == _filterFlagsUserPresence) {
        return;
    }
    _filterFlagsUserPresence = flags;
    emit filterFlagsUserPresenceChanged(FilterFlagsUserPresence(flags));
}

void UserProxyModel::setMatchAllFilterFlagsUserAttribute(bool value)
{
    if (value == _matchAllAttribute) {
        return;
    }
    _matchAllAttribute = value;
    emit matchAllFilterFlagsUserAttributeChanged(value);
}

void UserProxyModel::setMatchAllFilterFlagsUserType(bool value)
{
    if (value == _matchAllType) {
        return;
    }
    _matchAllType = value;
    emit matchAllFilterFlagsUserTypeChanged(value);
}

void UserProxyModel::setMatchAllFilterFlagsUserPresence(bool value)
{
    if (value == _matchAllPresence) {
        return;
    }
    _matchAllPresence = value;
    emit matchAllFilterFlagsUserPresenceChanged(value);
}

void UserProxyModel::setExcludeSelf(bool value)
{
    if (value == _excludeSelf) {
        return;
    }
    _excludeSelf = value;
    emit excludeSelfChanged();
}

// Tests a single flag: a combination such as 3 falls to the default and returns false.
bool UserProxyModel::matchesUserAttributeFilter(uint flag, const User* user)
{
    switch (flag) {
    case FilterFlagsUserAttributeNone:
        return true;
    case FilterFlagsUserAttributeVIP:
        return user->vip();
    case FilterFlagsUserAttributeAdmin:
        return user->admin();
    case FilterFlagsUserAttributeCanPromote:
        return user->canPromote();
    case FilterFlagsUserAttributeScreensharing:
        return user->screensharing();
    case FilterFlagsUserAttributeHasFaceVideo:
        return user->hasFaceVideo();
    case FilterFlagsUserAttributeHasRaisedHand:
        return user->handState() == UserHandState::Raised;
    case FilterFlagsUserAttributeIsNotOnBreak:
        // True for every other state, Unknown included.
        return user->state() != UserState::OnBreak;
    default:
        return false;
    }
}

bool UserProxyModel::matchesUserTypeFilter(uint flag, const User* user)
{
    // Audio or video permission alone makes a participant, so a user is always exactly one of the
    // two: types 128 and 256 together accept nobody with matchAll and everybody without.
    const bool spectator = !user->audioAllowed() && !user->videoAllowed();
    switch (flag) {
    case FilterFlagsUserTypeInterpreter:
        return user->interpreter();
    case FilterFlagsUserTypeParticipant:
        return !spectator;
    case FilterFlagsUserTypeSpectator:
        return spectator;
    case FilterFlagsUserTypeSpectatorWithRaisedHand:
        return spectator && user->handState() == UserHandState::Raised;
    // Someone waiting who can promote is left out just like an admin.
    case FilterFlagsUserTypeWaitingNonAdmin:
        return user->inWaitingRoom() && !user->admin() && !user->canPromote();
    case FilterFlagsUserTypeSpectatorWithMediaShareActive:
        return spectator && user->screensharing();
    default:
        return false;
    }
}

bool UserProxyModel::matchesUserPresenceFilter(uint flag, const User* user)
{
    switch (flag) {
    case FilterFlagsUserPresenceInRoom:
        return !user->inWaitingRoom();
    case FilterFlagsUserPresenceInWaitingRoom:
        return user->inWaitingRoom();
    default:
        return false;
    }
}

bool UserProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Without a source model the index is invalid and the row is refused.
    const QModelIndex index
        = sourceModel() ? sourceModel()->index(sourceRow, 0, sourceParent) : QModelIndex();
    if (!index.isValid()) {
        return false;
    }
    const auto* user = User::fromVariant(index.data(Qt::DisplayRole));
    if (!user) {
        FLOG_ERROR << "casting UserModel data to User failed" << flog::objField(this);
        return false;
    }
    return acceptsUser(user);
}

bool UserProxyModel::acceptsUser(const User* user) const
{
    if (_excludeSelf && user->self()) {
        return false;
    }
    // The numbers are the enum values of the set. Types and presence both use 2048 with different
    // meanings, so each list must stay with its own test function.
    if (!matchesFlags(_filterFlagsUserAttribute, _matchAllAttribute, { 1, 2, 4, 8, 16, 32, 64 },
            [user](uint v) { return matchesUserAttributeFilter(v, user); })) {
        return false;
    }
    // 1024 standing last changes nothing, as the result doesn't depend on the order of the tests.
    if (!matchesFlags(_filterFlagsUserType, _matchAllType, { 64, 128, 256, 512, 2048, 1024 },
            [user](uint v) { return matchesUserTypeFilter(v, user); })) {
        return false;
    }
    if (!matchesFlags(_filterFlagsUserPresence, _matchAllPresence, { 2048, 4096 },
            [user](uint v) { return matchesUserPresenceFilter(v, user); })) {
        return false;
    }
    // An empty id switches this filter off, so it can't be used to pick out users whose subroom id
    // is empty.
    if (!_filterSubroomId.isEmpty() && user->subroomId() != _filterSubroomId) {
        return false;
    }
    if (!_filterWords.isEmpty()) {
        const QString name = user->name().toLower();
        const QString city = user->city().toLower();
        for (const QString& word : _filterWords) {
            // Each word may match in either field and anywhere in it: "ann par" finds Joanna in
            // Paris, while "ann rome" doesn't.
            if (!name.contains(word) && !city.contains(word)) {
                return false;
            }
        }
    }
    return true;
}

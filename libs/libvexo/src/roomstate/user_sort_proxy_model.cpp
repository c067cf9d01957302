/*
 * Orders users by a chain of rules: VIPs, raised hands, interpreters, the self user, and last the
 * chosen sort type. lessThan walks the chain and stops at the first rule that decides, leaving
 * ties to lessBySortType. A setter that changes a rule emits a signal wired to invalidate, which
 * sorts the rows again. Row insertions and removals of the proxy itself are passed on as one
 * signal per user.
 */
#include "roomstate/user_sort_proxy_model.h"

#include "core/flog.h"
#include "roomstate/user.h"

namespace {

// -1: the left user comes first, 1: the right one, 0: no decision.
int placeFirst(bool leftFirst)
{
    return leftFirst ? -1 : 1;
}

} // namespace

UserSortProxyModel::UserSortProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
    // The setters store the value before they emit, so the sort set off by invalidate already
    // compares by the new rule.
    connect(this, &UserSortProxyModel::sortTypeChanged, this, &QSortFilterProxyModel::invalidate);
    connect(this, &UserSortProxyModel::selfAlwaysOnTopChanged, this, &QSortFilterProxyModel::invalidate);
    connect(this, &UserSortProxyModel::vipsAlwaysOnTopChanged, this, &QSortFilterProxyModel::invalidate);
    connect(
        this, &UserSortProxyModel::raisedHandsAlwaysOnTopChanged, this, &QSortFilterProxyModel::invalidate);
    connect(
        this, &UserSortProxyModel::interpretersAlwaysOnTopChanged, this, &QSortFilterProxyModel::invalidate);
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // The signal comes after the insertion, so the proxy was empty before if the new rows are
        // all it has. For first 0, last 2 and a count of 3, 3 == 2 - 0 + 1 holds, and row 0 alone
        // is announced as the first user.
        const bool wasEmpty = rowCount() == last - first + 1;
        for (int row = first; row <= last; ++row) {
            emit userAdded(userAt(row), wasEmpty && row == first);
        }
    });
    // Must be the signal sent ahead of the removal, as userAt can still read the rows then.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) {
            for (int row = first; row <= last; ++row) {
                emit userAboutToBeRemoved(userAt(row));
            }
        });
    // Without a call to sort the proxy keeps the source order and lessThan is not used.
    sort(0, sortOrder());
}

User* UserSortProxyModel::userAt(int row) const
{
    return User::fromVariant(index(row, 0).data(Qt::DisplayRole));
}

// Takes the parameter type from the member, so one macro serves the enum and the flags. An
// unchanged value returns early and spares a new sort.
#define USER_PROXY_SETTER(setter, member, signal)                                                            \
    void UserSortProxyModel::setter(decltype(member) value)                                                  \
    {                                                                                                        \
        if (value == member) {                                                                               \
            return;                                                                                          \
        }                                                                                                    \
        member = value;                                                                                      \
        emit signal(value);                                                                                  \
    }

USER_PROXY_SETTER(setSortType, _sortType, sortTypeChanged)
USER_PROXY_SETTER(setSelfAlwaysOnTop, _selfAlwaysOnTop, selfAlwaysOnTopChanged)
USER_PROXY_SETTER(setVipsAlwaysOnTop, _vipsAlwaysOnTop, vipsAlwaysOnTopChanged)
USER_PROXY_SETTER(setRaisedHandsAlwaysOnTop, _raisedHandsAlwaysOnTop, raisedHandsAlwaysOnTopChanged)
USER_PROXY_SETTER(setInterpretersAlwaysOnTop, _interpretersAlwaysOnTop, interpretersAlwaysOnTopChanged)

#undef USER_PROXY_SETTER

bool UserSortProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* l = User::fromVariant(left.data(Qt::DisplayRole));
    const auto* r = User::fromVariant(right.data(Qt::DisplayRole));
    if (!l || !r) {
        FLOG_ERROR << "casting QObject to User failed" << flog::objField(this);
        return false;
    }
    // For a descending sort Qt puts l behind r when lessThan(l, r) is true. A VIP l against a
    // plain r has place -1: ascending answers -1 < 0, true, and descending answers -1 > 0, false,
    // so l comes first both ways.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    // To put a user first regardless of the order, answer with the order in mind.
    const auto answer = [ascending](int place) { return ascending ? place < 0 : place > 0; };

    // Three tiers: VIPs who are not interpreters, VIPs who are, then the rest. Two users of the
    // same VIP tier are compared by sort type at once, so a raised hand does not reorder them.
    if (_vipsAlwaysOnTop) {
        const bool lVip = l->vip() && !l->interpreter();
        const bool rVip = r->vip() && !r->interpreter();
        const bool lVipInterpreter = l->vip() && l->interpreter();
        const bool rVipInterpreter = r->vip() && r->interpreter();
        if (lVip && rVip) {
            return lessBySortType(l, r);
        }
        if (lVip) {
            return answer(placeFirst(true));
        }
        if (rVip) {
            return answer(placeFirst(false));
        }
        if (lVipInterpreter && rVipInterpreter) {
            return lessBySortType(l, r);
        }
        if (lVipInterpreter) {
            return answer(placeFirst(true));
        }
        if (rVipInterpreter) {
            return answer(placeFirst(false));
        }
    }
    if (_raisedHandsAlwaysOnTop) {
        const bool lRaised = l->handState() == UserHandState::Raised;
        const bool rRaised = r->handState() == UserHandState::Raised;
        if (lRaised && !rRaised) {
            return answer(placeFirst(true));
        }
        if (rRaised && !lRaised) {
            return answer(placeFirst(false));
        }
        if (lRaised && rRaised) {
            // The earlier raised hand comes first in either order. For times 100 and 200,
            // ascending answers 100 < 200, true, and descending 100 > 200, false, which again puts
            // l ahead.
            return ascending ? l->handStateChangeTime() < r->handStateChangeTime()
                             : l->handStateChangeTime() > r->handStateChangeTime();
        }
    }
    // Reached by VIPs only when their own rule is off or has not decided.
    if (_interpretersAlwaysOnTop && (l->interpreter() || r->interpreter())) {
        if (l->interpreter() && r->interpreter()) {
            return lessBySortType(l, r);
        }
        return answer(placeFirst(l->interpreter()));
    }
    if (_selfAlwaysOnTop) {
        if (l->self()) {
            return answer(placeFirst(true));
        }
        if (r->self()) {
            return answer(placeFirst(false));
        }
    }
    return lessBySortType(l, r);
}

bool UserSortProxyModel::lessBySortType(const User* l, const User* r) const
{
    // The ID settles equal names, so users with the same name keep a fixed order between sorts.
    const auto byId = [&] { return QString::localeAwareCompare(l->id(), r->id()) < 0; };
    const auto byName = [&] {
        const int c = QString::localeAwareCompare(l->name(), r->name());
        return c != 0 ? c < 0 : byId();
    };
    switch (_sortType) {
    case SortName:
        return byName();
    case SortCity: {
        const int c = QString::localeAwareCompare(l->city(), r->city());
        return c != 0 ? c < 0 : byName();
    }
    // Equal times fall back to the name, and equal names to the ID.
    case SortStageAppearanceTime:
        if (l->stageAppearanceTime() != r->stageAppearanceTime()) {
            return l->stageAppearanceTime() < r->stageAppearanceTime();
        }
        return byName();
    }
    return QString::localeAwareCompare(l->name(), r->name()) < 0;
}

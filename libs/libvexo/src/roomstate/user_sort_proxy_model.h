/*
 * Declares the sorting proxy whose properties are the rules read by lessThan. Setting a property
 * to a new value emits its change signal, and that signal makes the proxy sort again. Users
 * entering or leaving its rows are announced through userAdded and userAboutToBeRemoved.
 */
#pragma once

#include "roomstate/sort_filter_proxy_model_with_size.h"

// A forward declaration is enough, as this header handles User by pointer alone.
class User;

// Sorts the users: by name, city or stage appearance time, with rules that keep VIPs, raised
// hands, interpreters or the self user on top. Announces each user entering or leaving its rows.
class UserSortProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
    Q_PROPERTY(SortType sortType READ sortType WRITE setSortType NOTIFY sortTypeChanged)
    Q_PROPERTY(
        bool selfAlwaysOnTop READ selfAlwaysOnTop WRITE setSelfAlwaysOnTop NOTIFY selfAlwaysOnTopChanged)
    Q_PROPERTY(
        bool vipsAlwaysOnTop READ vipsAlwaysOnTop WRITE setVipsAlwaysOnTop NOTIFY vipsAlwaysOnTopChanged)
    Q_PROPERTY(bool raisedHandsAlwaysOnTop READ raisedHandsAlwaysOnTop WRITE setRaisedHandsAlwaysOnTop NOTIFY
            raisedHandsAlwaysOnTopChanged)
    Q_PROPERTY(bool interpretersAlwaysOnTop READ interpretersAlwaysOnTop WRITE setInterpretersAlwaysOnTop
            NOTIFY interpretersAlwaysOnTopChanged)

public:
    // The numbers are spelled out and the enum is registered with Qt, so QML can name the values.
    enum SortType { SortName = 0, SortCity = 1, SortStageAppearanceTime = 2 };
    Q_ENUM(SortType)

    explicit UserSortProxyModel(QObject* parent = nullptr);

    SortType sortType() const { return _sortType; }
    bool selfAlwaysOnTop() const { return _selfAlwaysOnTop; }
    bool vipsAlwaysOnTop() const { return _vipsAlwaysOnTop; }
    bool raisedHandsAlwaysOnTop() const { return _raisedHandsAlwaysOnTop; }
    bool interpretersAlwaysOnTop() const { return _interpretersAlwaysOnTop; }
    void setSortType(SortType type);
    void setSelfAlwaysOnTop(bool value);
    void setVipsAlwaysOnTop(bool value);
    void setRaisedHandsAlwaysOnTop(bool value);
    void setInterpretersAlwaysOnTop(bool value);

    // The user of a row of this proxy, null when it holds none.
    User* userAt(int row) const;

signals:
    void sortTypeChanged(UserSortProxyModel::SortType type);
    void selfAlwaysOnTopChanged(bool selfAlwaysOnTop);
    void vipsAlwaysOnTopChanged(bool vipsAlwaysOnTop);
    void raisedHandsAlwaysOnTopChanged(bool raisedHandsAlwaysOnTop);
    void interpretersAlwaysOnTopChanged(bool interpretersAlwaysOnTop);
    // isFirst is true for the top row of a batch that went into an empty proxy, and false for the
    // others in that batch.
    void userAdded(User* user, bool isFirst = false);
    // Sent while the row still exists, so the user can be looked up in the proxy during the
    // signal.
    void userAboutToBeRemoved(User* user);

protected:
    // Its answer depends on the sort order, because the keep-on-top rules must hold in descending
    // order too.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    // Ignores the sort order and the keep-on-top rules; it is the last step of lessThan and its
    // tie-breaker.
    bool lessBySortType(const User* l, const User* r) const;

private:
    SortType _sortType = SortName;
    bool _selfAlwaysOnTop = false;
    bool _vipsAlwaysOnTop = true;
    bool _raisedHandsAlwaysOnTop = false;
    bool _interpretersAlwaysOnTop = true;
};

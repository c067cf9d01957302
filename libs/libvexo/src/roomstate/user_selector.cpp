/*
 * Tracks one selected user of a list model by listening to the model's row signals. Insertions
 * into an empty model open a time window in which row 0 gets selected with each further insertion.
 * A removal first drops the selection if its row goes, then picks row 0 anew when auto-selection
 * is on. The selection is assigned in selectUser and deselectUser, which emit just when the
 * pointer really changes.
 */
#include "roomstate/user_selector.h"

#include "core/flog.h"

UserSelector::UserSelector(QObject* parent)
    : QObject(parent)
{
    _fillWindow.setSingleShot(true);
    _fillWindow.setInterval(defaultFillWindow);
}

User* UserSelector::userAt(int row) const
{
    return _model ? User::fromVariant(_model->index(row, 0).data(Qt::DisplayRole)) : nullptr;
}

void UserSelector::setAutoSelectUser(bool value)
{
    if (value == _autoSelectUser) {
        return;
    }
    _autoSelectUser = value;
    emit autoSelectUserChanged();
}

void UserSelector::setModel(UserProxyModel* model)
{
    if (model == _model) {
        return;
    }
    if (_model) {
        // Cuts the lambdas below off the old model, which may live on and would otherwise still
        // drive this selection.
        disconnect(_model, nullptr, this, nullptr);
    }
    _model = model;
    emit modelChanged();
    if (!_model) {
        return;
    }
    // Runs before the rows are in, so a count of 0 means the list fills from empty. With the 1000
    // ms window, batches at 0 ms and 400 ms both select row 0, while one at 1200 ms leaves the
    // selection alone.
    connect(_model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        if (_model->rowCount() == 0) {
            _fillWindow.start();
        }
    });
    connect(_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (_autoSelectUser && _fillWindow.isActive()) {
            selectIndex(0);
        }
    });
    // The leaving rows can still be read here; once they are gone, userAt could not find the user.
    connect(_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) {
            for (int row = first; row <= last; ++row) {
                if (_selectedUser && userAt(row) == _selectedUser) {
                    deselectUser();
                    return;
                }
            }
        });
    connect(_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (_autoSelectUser && !_selectedUser && _model->rowCount() > 0) {
            selectIndex(0);
        }
    });
}

void UserSelector::selectIndex(int index)
{
    if (!_model) {
        FLOG_ERROR << "cannot select user by index on a null model" << flog::objField(this);
        return;
    }
    const QModelIndex modelIndex = _model->index(index, 0);
    if (!modelIndex.isValid()) {
        FLOG_ERROR << "cannot select user because index is invalid" << flog::objField(this)
                   << flog::field("index", index) << flog::field("modelSize", _model->rowCount());
        return;
    }
    selectUser(User::fromVariant(modelIndex.data(Qt::DisplayRole)));
}

void UserSelector::selectIndex()
{
    selectIndex(0);
}

void UserSelector::selectUser(User* user)
{
    if (user == _selectedUser) {
        return;
    }
    _selectedUser = user;
    emit selectedUserChanged();
}

void UserSelector::deselectUser()
{
    if (!_selectedUser) {
        return;
    }
    _selectedUser = nullptr;
    emit selectedUserChanged();
}

int UserSelector::firstNonSelfIndex()
{
    if (!_model) {
        return -1;
    }
    for (int row = 0; row < _model->rowCount(); ++row) {
        const User* user = userAt(row);
        if (user && !user->self()) {
            return row;
        }
    }
    return -1;
}

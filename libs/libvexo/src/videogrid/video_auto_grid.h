#pragma once

// The stage's video grid item: one delegate instance per user of its model, kept for as long as
// the user is in the model and placed on the rectangle that its grid logic computes for the
// user's row. VIP users come first in the model (vipsAlwaysOnTop) and get the VIP tiles.

#include <QHash>
#include <QModelIndex>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSize>

#include <vector>

#include "roomstate/user_proxy_model.h"
#include "videogrid/grid_logic.h"

class User;

class VideoAutoGrid : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(UserProxyModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QQmlComponent* delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(QSize spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(bool centerVertically READ centerVertically WRITE setCenterVertically NOTIFY centerVerticallyChanged)
    Q_PROPERTY(int vipFactor READ vipFactor WRITE setVipFactor NOTIFY vipFactorChanged)
    Q_PROPERTY(double itemAspectRatio READ itemAspectRatio WRITE setItemAspectRatio NOTIFY itemAspectRatioChanged)
    Q_PROPERTY(bool maxProMode READ maxProMode WRITE setMaxProMode NOTIFY maxProModeChanged)
    Q_PROPERTY(double maxProInitialRatio READ maxProInitialRatio WRITE setMaxProInitialRatio NOTIFY
            maxProInitialRatioChanged)
    Q_PROPERTY(bool lastRowCenterAligned READ lastRowCenterAligned WRITE setLastRowCenterAligned NOTIFY
            lastRowCenterAlignedChanged)

public:
    explicit VideoAutoGrid(QQuickItem* parent = nullptr);
    ~VideoAutoGrid() override;

    UserProxyModel* model() const { return _model; }
    QQmlComponent* delegate() const { return _delegate; }
    QSize spacing() const { return _grid.gridSpacing(); }
    bool centerVertically() const { return _grid.centerVertically(); }
    int vipFactor() const { return _grid.vipFactor(); }
    double itemAspectRatio() const { return _grid.itemAspectRatio(); }
    bool maxProMode() const { return _grid.maxProMode(); }
    double maxProInitialRatio() const { return _grid.maxProInitialRatio(); }
    bool lastRowCenterAligned() const { return _grid.lastRowCenterAligned(); }

    void setModel(UserProxyModel* model);
    void setDelegate(QQmlComponent* delegate);
    void setSpacing(QSize spacing) { _grid.setGridSpacing(spacing); }
    void setCenterVertically(bool value) { _grid.setCenterVertically(value); }
    void setVipFactor(int factor) { _grid.setVipFactor(factor); }
    void setItemAspectRatio(double ratio) { _grid.setItemAspectRatio(ratio); }
    void setMaxProMode(bool value) { _grid.setMaxProMode(value); }
    void setMaxProInitialRatio(double ratio) { _grid.setMaxProInitialRatio(ratio); }
    void setLastRowCenterAligned(bool value) { _grid.setLastRowCenterAligned(value); }

    const GridLogic& gridLogic() const { return _grid; }
    // The delegate instance shown for a user; null when it has none.
    QQuickItem* itemForUser(User* user) const { return _items.value(user); }
    int itemCount() const { return static_cast<int>(_items.size()); }

signals:
    void modelChanged();
    void delegateChanged();
    void spacingChanged();
    void centerVerticallyChanged();
    void vipFactorChanged(int vipFactor);
    void itemAspectRatioChanged();
    void maxProModeChanged();
    void maxProInitialRatioChanged();
    void lastRowCenterAlignedChanged();

private slots:
    void updateLogicGridItemCounts();
    void handleRemovedRows(const QModelIndex& parent, int first, int last);
    void refreshItems();
    void updateGridCanvasSize();

private:
    User* userAtRow(int row) const;
    QQuickItem* createInstance(int row, User* user);
    void clearItems();

    QPointer<UserProxyModel> _model;
    QPointer<QQmlComponent> _delegate;
    QHash<User*, QPointer<QQuickItem>> _items;
    // The users of the rows as the last count read them; valid only while that count hands its
    // numbers to the grid logic and no row has changed since.
    std::vector<User*> _countedUsers;
    bool _countedUsersValid = false;
    GridLogic _grid;
};

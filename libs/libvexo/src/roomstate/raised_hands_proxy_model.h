#pragma once

#include "roomstate/user_proxy_model.h"

// The users with a raised hand who are in the room; announces hands raised and lowered.
class RaisedHandsProxyModel : public UserProxyModel {
    Q_OBJECT
    Q_PROPERTY(int raisedHandCount READ raisedHandCount NOTIFY raisedHandCountChanged)

public:
    explicit RaisedHandsProxyModel(QObject* parent = nullptr);

    int raisedHandCount() const { return rowCount(); }

signals:
    void raisedHandCountChanged();
    // No default for isFirst: moc would add a one-argument clone, and QML handlers connected to
    // the clone never see the flag.
    void userRaisedHand(User* user, bool isFirst);
    void userLoweredHand(User* user);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

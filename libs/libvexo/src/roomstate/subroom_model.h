/*
 * Declares the list model that SubroomProxyModel sorts. The public slots take in records,
 * deletions and the id of the current subroom; the signals report the results. The current subroom
 * is looked up from its id, so the id can be set while its subroom is still absent.
 */
#pragma once

#include <QString>

#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/subroom.h"
#include "roomstate/subroom_info.h"

// The subrooms of the room the user is in, in arrival order, with the current subroom.
class SubroomModel : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(QString lobbyId READ lobbyId CONSTANT)
    Q_PROPERTY(Subroom* currentSubroom READ currentSubroom NOTIFY currentSubroomChanged)
    Q_PROPERTY(bool isInLobby READ isInLobby NOTIFY isInLobbyChanged)

public:
    explicit SubroomModel(QObject* parent = nullptr);
    ~SubroomModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QString lobbyId() const { return Subroom::lobbyId(); }
    // Null while the list holds no subroom with the current id.
    Subroom* currentSubroom() const { return _currentSubroom; }
    QString currentSubroomId() const { return _currentSubroomId; }
    bool isInLobby() const { return _currentSubroomId == Subroom::lobbyId(); }
    Subroom* getSubroom(const QString& id) const { return _subrooms.getItemById(id); }
    const QList<Subroom*>& subrooms() const { return _subrooms.items(); }

signals:
    void currentSubroomIdChanged(QString subroomId);
    void currentSubroomChanged(const Subroom* subroom);
    void isInLobbyChanged(bool isInLobby);

public slots:
    void subroomUpdate(SubroomInfo info);
    void subroomDelete(QString id);
    void deleteAllSubrooms();
    void initializeStaticSubrooms();
    void setCurrentSubroomId(QString subroomId);

private slots:
    void itemDataChanged();

private:
    void evaluateCurrentSubroom();

    // Keeps the rows; the subrooms themselves are created as children of this model.
    ModelItemList<Subroom*> _subrooms;
    QString _currentSubroomId;
    // Points to an item of _subrooms and is renewed by evaluateCurrentSubroom.
    Subroom* _currentSubroom = nullptr;
};

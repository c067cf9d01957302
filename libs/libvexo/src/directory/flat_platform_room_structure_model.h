#pragma once

// The company's room hierarchy as one flat list for a collapsible, indented tree: one row per
// visible node in depth-first order, each with its depth and whether it is expanded. Each shown
// branch mirrors one RoomProxyModel over the room model, sorted by sort index.

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <QAbstractListModel>

#include "roomstate/room.h"
#include "roomstate/room_model.h"
#include "roomstate/room_proxy_model.h"

struct StructureNode {
    StructureNode* parent = nullptr;
    int type = 0; // 0 root, 1 department, 2 any other room
    QString id;
    QList<StructureNode*> children;
    QVariant data;
    bool expanded = false;
    int depth = 0;

    ~StructureNode() { qDeleteAll(children); }
};

class FlatPlatformRoomStructureModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(RoomModel* sourceModel READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)
    Q_PROPERTY(
        QStringList expandedNodes READ expandedNodes WRITE setExpandedNodes NOTIFY expandedNodesChanged)

public:
    enum Roles { TypeRole = Qt::UserRole + 1, IdRole, DataRole, DepthRole, ExpandedRole };

    explicit FlatPlatformRoomStructureModel(QObject* parent = nullptr);
    ~FlatPlatformRoomStructureModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    RoomModel* sourceModel() const { return _sourceModel; }
    // A different model drops every node and branch proxy and builds the tree anew.
    void setSourceModel(RoomModel* model);
    QStringList expandedNodes() const { return _expandedNodes; }
    // Ids stand in the list once; listed departments in the tree open, the others when they appear.
    void setExpandedNodes(const QStringList& nodes);

    Q_INVOKABLE bool setExpandedForNode(QString nodeId, bool expanded);

    // Test access.
    int branchProxyCount() const { return int(_branchProxies.size()); }

signals:
    void sourceModelChanged();
    void expandedNodesChanged();

private slots:
    void handleRoomProxyModelRowsInserted(QModelIndex parent, int first, int last, RoomProxyModel* model);
    void handleRoomProxyModelDataChanged(
        QModelIndex topLeft, QModelIndex bottomRight, QList<int> roles, RoomProxyModel* model);
    void handleRoomProxyModelRowsAboutToBeRemoved(
        QModelIndex parent, int first, int last, RoomProxyModel* model);

private:
    void insertRoomNodeAtRow(Room* room, int row);
    // The node of `room` at `row` of its parent's children, without the rebuild; null on failure.
    StructureNode* createNodeAtRow(Room* room, int row);
    bool moveNodeInParent(StructureNode* node, int index);
    bool removeNode(StructureNode* node);
    void removeSubnodes(const QString& nodeId);
    void setupProxyModel(const QString& parentId);
    void populateNode(RoomProxyModel* model, const QString& nodeId);
    bool isNodeExpanded(const QString& id) const;
    void rebuildFlatList();
    void dropProxy(RoomProxyModel* proxy);
    void resetTree();

    StructureNode* _rootNode;
    QList<StructureNode*> _flatNodes;
    QPointer<RoomModel> _sourceModel;
    QMap<QString, RoomProxyModel*> _branchProxies;
    QStringList _expandedNodes;
};

/*
 * Presents a tree of rooms and departments as a flat list of rows. A branch that is opened gets a
 * RoomProxyModel filtered by its parent id; populateNode() reads its present rows into
 * StructureNodes, and its signals later insert, move or remove nodes. Changes are made in the tree
 * first, then rebuildFlatList() brings the rows in line and tells the views. Nodes are deleted
 * only after that, because _flatNodes holds plain pointers to them. The nil id stands for the
 * invisible root, whose branch is set up by setSourceModel().
 */
#include "directory/flat_platform_room_structure_model.h"

#include <QHash>
#include <QSet>

#include "core/flog.h"

namespace {

// Searches depth first, the start node included, and returns the first match. A null parentId
// accepts any parent; otherwise the node must hang directly below that parent.
StructureNode* findNode(StructureNode* node, const QString& id, const QString& parentId)
{
    if (!node) {
        return nullptr;
    }
    if (node->id == id && (parentId.isNull() || (node->parent && node->parent->id == parentId))) {
        return node;
    }
    for (StructureNode* child : node->children) {
        if (StructureNode* found = findNode(child, id, parentId)) {
            return found;
        }
    }
    return nullptr;
}

bool validateNodeInParent(const StructureNode* node, const char* operation)
{
    if (!node->parent) {
        qCritical("[%s] validation failed: node has no parent", operation);
        return false;
    }
    if (!node->parent->children.contains(node)) {
        qCritical("[%s] validation failed: node not found in parent's children list", operation);
        return false;
    }
    return true;
}

// A parent's depth is set before its children read it. The root has depth 0, so top-level rows
// have depth 1.
void updateDepths(StructureNode* node)
{
    node->depth = node->parent ? node->parent->depth + 1 : 0;
    for (StructureNode* child : node->children) {
        updateDepths(child);
    }
}

// Lists the tree in display order without the root. Children are pushed in reverse so that the
// first is taken first: for A with a1 and a2, followed by B, the result is A, a1, a2, B. The
// expanded flag is not looked at; a collapsed node has to have no children, which removeSubnodes()
// sees to.
QList<StructureNode*> flattenNode(StructureNode* root)
{
    QList<StructureNode*> result;
    QList<StructureNode*> stack;
    for (auto it = root->children.crbegin(); it != root->children.crend(); ++it) {
        stack.append(*it);
    }
    while (!stack.isEmpty()) {
        StructureNode* node = stack.takeLast();
        result.append(node);
        for (auto it = node->children.crbegin(); it != node->children.crend(); ++it) {
            stack.append(*it);
        }
    }
    return result;
}

Room* roomAt(QAbstractItemModel* model, int row, const QModelIndex& parent = QModelIndex())
{
    return model->data(model->index(row, 0, parent), Qt::UserRole).value<Room*>();
}

StructureNode* newRoot()
{
    auto* root = new StructureNode;
    root->id = nilId();
    // populateNode() refuses collapsed nodes, so the root has to count as expanded for the top
    // level to be filled.
    root->expanded = true;
    return root;
}

} // namespace

FlatPlatformRoomStructureModel::FlatPlatformRoomStructureModel(QObject* parent)
    : QAbstractListModel(parent)
    , _rootNode(newRoot())
{
}

FlatPlatformRoomStructureModel::~FlatPlatformRoomStructureModel()
{
    // The rows are taken back while the nodes still exist, so views let go of them before the tree
    // is deleted.
    if (!_flatNodes.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, int(_flatNodes.size()) - 1);
        _flatNodes.clear();
        endRemoveRows();
    }
    for (RoomProxyModel* proxy : std::as_const(_branchProxies)) {
        dropProxy(proxy);
    }
    delete _rootNode;
}

int FlatPlatformRoomStructureModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_flatNodes.size());
}

QVariant FlatPlatformRoomStructureModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= _flatNodes.size()) {
        return {};
    }
    const StructureNode* node = _flatNodes.at(index.row());
    switch (role) {
    case TypeRole:
        return node->type;
    case IdRole:
        return node->id;
    case DataRole:
        return node->data;
    case DepthRole:
        return node->depth;
    case ExpandedRole:
        return node->expanded;
    default:
        return {};
    }
}

QHash<int, QByteArray> FlatPlatformRoomStructureModel::roleNames() const
{
    return { { TypeRole, "type" }, { IdRole, "id" }, { DataRole, "data" }, { DepthRole, "depth" },
        { ExpandedRole, "expanded" } };
}

// deleteLater() keeps the proxy alive until the event loop runs, which is needed when the removal
// happens inside a model signal. Disconnecting first stops its handlers from working on a branch
// that is gone.
void FlatPlatformRoomStructureModel::dropProxy(RoomProxyModel* proxy)
{
    disconnect(proxy, nullptr, nullptr, nullptr);
    proxy->deleteLater();
}

void FlatPlatformRoomStructureModel::resetTree()
{
    for (RoomProxyModel* proxy : std::as_const(_branchProxies)) {
        dropProxy(proxy);
    }
    _branchProxies.clear();
    StructureNode* old = _rootNode;
    // The rows still point into the old tree here. With the empty root in place the rebuild
    // removes them all, and only then may the old nodes be deleted.
    _rootNode = newRoot();
    rebuildFlatList();
    delete old;
}

void FlatPlatformRoomStructureModel::setSourceModel(RoomModel* model)
{
    if (model == _sourceModel) {
        return;
    }
    resetTree();
    // The new source is set after the reset, so no proxy of the former source remains and the
    // root's proxy is created afresh.
    _sourceModel = model;
    setupProxyModel(nilId());
    emit sourceModelChanged();
}

void FlatPlatformRoomStructureModel::setExpandedNodes(const QStringList& nodes)
{
    // Repeated ids are dropped with the order kept, so a list that differs only in duplicates
    // counts as unchanged.
    QStringList unique;
    for (const QString& id : nodes) {
        if (!unique.contains(id)) {
            unique.append(id);
        }
    }
    if (unique == _expandedNodes) {
        return;
    }
    // Stored before the loop because createNodeAtRow() looks here to decide whether a new node is
    // open. Opening an outer department thus opens its listed inner ones as well, and the loop
    // then skips them as already expanded.
    _expandedNodes = unique;
    for (const QString& id : unique) {
        StructureNode* node = findNode(_rootNode, id, QString());
        if (node && !node->expanded) {
            node->expanded = true;
            setupProxyModel(id);
            emit expandedNodesChanged();
        }
    }
    emit expandedNodesChanged();
}

// Returns false, without a signal, for an unknown id or a node already in the wanted state.
bool FlatPlatformRoomStructureModel::setExpandedForNode(QString nodeId, bool expanded)
{
    StructureNode* node = findNode(_rootNode, nodeId, QString());
    if (!node || node->expanded == expanded) {
        return false;
    }
    // The flag must be set before setupProxyModel(), since populateNode() checks it.
    node->expanded = expanded;
    if (expanded) {
        if (!_expandedNodes.contains(nodeId)) {
            _expandedNodes.append(nodeId);
        }
        setupProxyModel(nodeId);
    } else {
        _expandedNodes.removeAll(nodeId);
        // Ids of expanded departments further down stay in _expandedNodes, so opening this node
        // again restores them as they were.
        removeSubnodes(nodeId);
    }
    emit expandedNodesChanged();
    return true;
}

bool FlatPlatformRoomStructureModel::isNodeExpanded(const QString& id) const
{
    const StructureNode* node = findNode(_rootNode, id, QString());
    return node && node->expanded;
}

void FlatPlatformRoomStructureModel::setupProxyModel(const QString& parentId)
{
    if (!_sourceModel) {
        return;
    }
    // A branch that was collapsed keeps its proxy, which is used again here. Its rows are read
    // anew in either case, as collapsing removed the nodes.
    RoomProxyModel* proxy = _branchProxies.value(parentId);
    if (!proxy) {
        FLOG_DEBUG << "setting up proxy model for branch" << flog::objField(this)
                   << flog::field("parentRoomId", parentId);
        proxy = new RoomProxyModel(nullptr);
        _branchProxies.insert(parentId, proxy);
        proxy->setFilterParentId(parentId);
        proxy->setSortType(RoomProxyModel::SortIndex);
        proxy->setDepartmentFilter(RoomProxyModel::ShowDepartmentsWithStaticRooms);
        proxy->setSourceModel(_sourceModel);
        // Rows already present are read by populateNode() below; these connections serve later
        // changes. The proxy is captured because its filterParentId() tells the handlers which
        // branch a row belongs to.
        connect(proxy, &QAbstractItemModel::rowsInserted, this,
            [this, proxy](
                const QModelIndex& p, int f, int l) { handleRoomProxyModelRowsInserted(p, f, l, proxy); });
        connect(proxy, &QAbstractItemModel::dataChanged, this,
            [this, proxy](const QModelIndex& tl, const QModelIndex& br, const QList<int>& roles) {
                handleRoomProxyModelDataChanged(tl, br, roles, proxy);
            });
        connect(proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, proxy](const QModelIndex& p, int f, int l) {
                handleRoomProxyModelRowsAboutToBeRemoved(p, f, l, proxy);
            });
    }
    populateNode(proxy, parentId);
}

void FlatPlatformRoomStructureModel::populateNode(RoomProxyModel* model, const QString& nodeId)
{
    if (!model || nodeId.isEmpty()) {
        FLOG_CRITICAL << "null model pointer or empty nodeId provided" << flog::objField(this);
        return;
    }
    if (!isNodeExpanded(nodeId)) {
        FLOG_CRITICAL << "attempt to populate collapsed node" << flog::objField(this)
                      << flog::field("nodeId", nodeId);
        return;
    }
    // The whole branch goes in before one rebuild; the rows still arrive one insertion each.
    QList<StructureNode*> expandedDepartments;
    bool inserted = false;
    for (int i = 0; i < model->rowCount(); ++i) {
        // A row without a room is skipped but still counts in i, so later rooms ask for a position
        // that may lie past the end of the children.
        if (Room* room = roomAt(model, i)) {
            if (StructureNode* node = createNodeAtRow(room, i)) {
                inserted = true;
                if (node->expanded && node->type == 1) {
                    expandedDepartments.append(node);
                }
            }
        } else {
            FLOG_WARNING << "failed to cast item at row" << i << flog::objField(this);
        }
    }
    if (inserted) {
        // Depths come before the rebuild because views may read a row as soon as it is inserted.
        updateDepths(_rootNode);
        rebuildFlatList();
    }
    // Inner branches are opened after this branch has its rows. Each call runs through
    // setupProxyModel() and back into populateNode(), one level deeper each time.
    for (StructureNode* department : expandedDepartments) {
        setupProxyModel(department->id);
    }
}

StructureNode* FlatPlatformRoomStructureModel::createNodeAtRow(Room* room, int row)
{
    if (!room) {
        FLOG_CRITICAL << "insert node failed: null room pointer" << flog::objField(this);
        return nullptr;
    }
    // The parent is found by the room's own parentId and must be in the tree already, so branches
    // have to be filled from the top down.
    StructureNode* parent = findNode(_rootNode, room->parentId(), QString());
    if (!parent) {
        FLOG_CRITICAL << "insert node failed: parent id not found for node" << flog::objField(this)
                      << flog::field("nodeId", room->id()) << flog::field("parentId", room->parentId());
        return nullptr;
    }
    auto* node = new StructureNode;
    node->parent = parent;
    node->type = room->isDepartment() ? 1 : 2;
    node->id = room->id();
    node->data = QVariant::fromValue(room);
    // A department that was open earlier, or is listed before its room arrives, starts out open.
    // Filling it is left to the caller, since the node is not a row yet.
    node->expanded = _expandedNodes.contains(node->id);
    // A position past the end (earlier proxy rows that were no rooms) appends.
    parent->children.insert(std::clamp<qsizetype>(row, 0, parent->children.size()), node);
    return node;
}

void FlatPlatformRoomStructureModel::insertRoomNodeAtRow(Room* room, int row)
{
    StructureNode* node = createNodeAtRow(room, row);
    if (!node) {
        return;
    }
    updateDepths(_rootNode);
    rebuildFlatList();
    // A new open department has no children so far; its own proxy supplies them.
    if (node->expanded && node->type == 1) {
        setupProxyModel(node->id);
    }
}

bool FlatPlatformRoomStructureModel::moveNodeInParent(StructureNode* node, int index)
{
    if (!node || !validateNodeInParent(node, "moveNodeTo")) {
        FLOG_CRITICAL << "move node failed: null node or invalid parent" << flog::objField(this);
        return false;
    }
    QList<StructureNode*>& siblings = node->parent->children;
    // validateNodeInParent() has made sure that the node is among its siblings, so indexOf() finds
    // it and the upper bound is at least 0. With three siblings, index 5 is limited to 2.
    siblings.move(siblings.indexOf(node), std::clamp<qsizetype>(index, 0, siblings.size() - 1));
    updateDepths(_rootNode);
    rebuildFlatList();
    return true;
}

bool FlatPlatformRoomStructureModel::removeNode(StructureNode* node)
{
    if (!node || !validateNodeInParent(node, "removeNode")) {
        FLOG_CRITICAL << "remove node failed: null node or invalid parent" << flog::objField(this);
        return false;
    }
    // Children go first, deepest ones before their parents. Each successful call shortens the
    // list, which ends the loop; a failed one has to return, or the same child would be tried
    // forever.
    while (!node->children.isEmpty()) {
        StructureNode* child = node->children.last();
        if (!removeNode(child)) {
            FLOG_CRITICAL << "remove node failed: could not remove child" << flog::objField(this)
                          << flog::field("nodeId", child->id);
            return false;
        }
    }
    const qsizetype position = node->parent->children.indexOf(node);
    if (position < 0) {
        FLOG_CRITICAL << "remove node failed! node not found in parent's children" << flog::objField(this)
                      << flog::field("nodeId", node->id);
        return false;
    }
    // A removed department loses its proxy, unlike a collapsed one. Its id is left in
    // _expandedNodes, so it opens again if it comes back.
    if (node->type == 1) {
        if (RoomProxyModel* proxy = _branchProxies.take(node->id)) {
            dropProxy(proxy);
        }
    }
    // The order matters: the node leaves the tree, the rebuild takes its row away, and then it is
    // deleted. Deleting it sooner would leave a dangling pointer in _flatNodes during the removal
    // signals.
    node->parent->children.removeAt(position);
    updateDepths(_rootNode);
    rebuildFlatList();
    delete node;
    return true;
}

void FlatPlatformRoomStructureModel::removeSubnodes(const QString& nodeId)
{
    if (nodeId.isEmpty()) {
        FLOG_CRITICAL << "remove subnodes failed: invalid node id" << flog::objField(this);
        return;
    }
    StructureNode* node = findNode(_rootNode, nodeId, QString());
    if (!node) {
        FLOG_WARNING << "remove subnodes failed: node not found" << flog::objField(this)
                     << flog::field("nodeId", nodeId);
        return;
    }
    // The children are detached together, so one rebuild removes the rows of the whole subtree,
    // and they are kept until it is done. Proxies of inner departments remain; their signals are
    // ignored while isNodeExpanded() does not find them open.
    QList<StructureNode*> detached;
    while (!node->children.isEmpty()) {
        detached.append(node->children.takeLast());
    }
    rebuildFlatList();
    qDeleteAll(detached);
}

// Turns the present rows into the target order by single removals, insertions and moves, so views
// keep their state for rows that stay. From A, B, C, D to A, C, X, B: D is removed, C moves from 2
// to 1, X is inserted at 2, and B is then in place.
void FlatPlatformRoomStructureModel::rebuildFlatList()
{
    const QList<StructureNode*> target = flattenNode(_rootNode);
    const QSet<StructureNode*> wanted(target.cbegin(), target.cend());
    // Going from the back keeps the rows still to be checked at their indexes.
    for (int n = int(_flatNodes.size()) - 1; n >= 0; --n) {
        if (!wanted.contains(_flatNodes.at(n))) {
            beginRemoveRows(QModelIndex(), n, n);
            _flatNodes.removeAt(n);
            endRemoveRows();
        }
    }
    // Rows before i already match, so a node's current row is searched from i on.
    for (int i = 0; i < target.size(); ++i) {
        StructureNode* node = target.at(i);
        const int d = int(_flatNodes.indexOf(node, i));
        if (d < 0) {
            beginInsertRows(QModelIndex(), i, i);
            _flatNodes.insert(i, node);
            endInsertRows();
        } else if (d != i) {
            // The search starts at i, so d is greater than i here and the row moves up to i.
            beginMoveRows(QModelIndex(), d, d, QModelIndex(), d < i ? i + 1 : i);
            _flatNodes.move(d, i);
            endMoveRows();
        }
    }
    if (!_flatNodes.isEmpty()) {
        // Depth, expansion or room data may change without a row moving, so all rows are reported.
        // The empty role list means every role.
        emit dataChanged(index(0, 0), index(int(_flatNodes.size()) - 1, 0), {});
    }
}

void FlatPlatformRoomStructureModel::handleRoomProxyModelRowsInserted(
    QModelIndex parent, int first, int last, RoomProxyModel* model)
{
    if (!model || first < 0 || last < first) {
        FLOG_CRITICAL << "rows inserted failed: null model or invalid range!" << flog::objField(this)
                      << flog::field("first", first) << flog::field("last", last);
        return;
    }
    // Nothing is lost for a collapsed branch: populateNode() reads the proxy's rows when it is
    // opened again.
    if (!isNodeExpanded(model->filterParentId())) {
        return;
    }
    // In ascending order the siblings before row r are already in place, so the proxy's row can
    // serve as the position among the children.
    for (int r = first; r <= last; ++r) {
        if (Room* room = roomAt(model, r, parent)) {
            insertRoomNodeAtRow(room, r);
        } else {
            FLOG_CRITICAL << "failed to retrieve item for newly inserted row!" << flog::objField(this)
                          << flog::field("row", r);
        }
    }
}

void FlatPlatformRoomStructureModel::handleRoomProxyModelDataChanged(
    QModelIndex topLeft, QModelIndex bottomRight, QList<int> /*roles*/, RoomProxyModel* model)
{
    auto bad = [](const QModelIndex& i) { return i.row() < 0 || i.column() < 0 || !i.model(); };
    if (!model || bad(topLeft) || bad(bottomRight) || topLeft.parent() != bottomRight.parent()) {
        FLOG_CRITICAL << "data changed failed: null model or invalid indices" << flog::objField(this);
        return;
    }
    if (!isNodeExpanded(model->filterParentId())) {
        return;
    }
    for (int i = topLeft.row(); i <= bottomRight.row(); ++i) {
        Room* room = roomAt(model, i, topLeft.parent());
        if (!room) {
            FLOG_CRITICAL << "failed to retrieve item for changed row!" << flog::objField(this)
                          << flog::field("row", i);
            continue;
        }
        // The branch's parent id is part of the search, so a node with the same id below another
        // parent is not taken by mistake.
        StructureNode* node = findNode(_rootNode, room->id(), model->filterParentId());
        if (node) {
            // Called even if the position is the same, because its rebuild also reports the
            // changed room data to the views.
            moveNodeInParent(node, i);
        } else {
            FLOG_CRITICAL << "data changed failed: node not found for id!" << flog::objField(this)
                          << flog::field("id", room->id());
        }
    }
}

void FlatPlatformRoomStructureModel::handleRoomProxyModelRowsAboutToBeRemoved(
    QModelIndex parent, int first, int last, RoomProxyModel* model)
{
    if (!model || first < 0 || last < first) {
        FLOG_CRITICAL << "rows about to be removed failed: null model or invalid range!"
                      << flog::objField(this) << flog::field("first", first) << flog::field("last", last);
        return;
    }
    if (!isNodeExpanded(model->filterParentId())) {
        return;
    }
    // The rows still exist in the proxy at this point, so each room can be read by its row. The
    // node is found by id, so the removals made in this loop do not disturb the next lookups.
    for (int r = first; r <= last; ++r) {
        Room* room = roomAt(model, r, parent);
        if (!room) {
            FLOG_CRITICAL << "failed to retrieve item for row about to be removed!" << flog::objField(this)
                          << flog::field("row", r);
            continue;
        }
        StructureNode* node = findNode(_rootNode, room->id(), model->filterParentId());
        if (node) {
            // For a department this removes its whole subtree and the proxies of the departments
            // in it.
            removeNode(node);
        } else {
            FLOG_CRITICAL << "rows about to be removed failed: node not found!" << flog::objField(this)
                          << flog::field("id", room->id()) << flog::field("parentId", room->parentId());
        }
    }
}

/*
 * Keeps the delegate instances in _items, keyed by user, and lays them out with the rectangles of
 * _grid. Model changes lead to updateLogicGridItemCounts, which passes the VIP and normal counts
 * to the grid logic. The gridChanged signal, like a new model or delegate, leads to refreshItems,
 * which creates missing instances and moves them to the rectangles of their rows. Instances leave
 * through handleRemovedRows or clearItems.
 */
#include "videogrid/video_auto_grid.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantMap>

#include "roomstate/user.h"

// The property setters write straight to _grid, so its change signals are passed on here to notify
// QML. As a member, _grid is destroyed before the QObject base deletes its children, so having
// this object as parent does not delete it twice.
VideoAutoGrid::VideoAutoGrid(QQuickItem* parent)
    : QQuickItem(parent)
    , _grid(this)
{
    updateGridCanvasSize();
    connect(this, &QQuickItem::widthChanged, this, &VideoAutoGrid::updateGridCanvasSize);
    connect(this, &QQuickItem::heightChanged, this, &VideoAutoGrid::updateGridCanvasSize);
    connect(this, &VideoAutoGrid::modelChanged, this, &VideoAutoGrid::refreshItems);
    connect(this, &VideoAutoGrid::delegateChanged, this, &VideoAutoGrid::refreshItems);
    connect(&_grid, &GridLogic::gridChanged, this, &VideoAutoGrid::refreshItems);

    connect(&_grid, &GridLogic::gridSpacingChanged, this, &VideoAutoGrid::spacingChanged);
    connect(&_grid, &GridLogic::centerVerticallyChanged, this, &VideoAutoGrid::centerVerticallyChanged);
    connect(&_grid, &GridLogic::vipFactorChanged, this, &VideoAutoGrid::vipFactorChanged);
    connect(&_grid, &GridLogic::itemAspectRatioChanged, this, &VideoAutoGrid::itemAspectRatioChanged);
    connect(&_grid, &GridLogic::maxProModeChanged, this, &VideoAutoGrid::maxProModeChanged);
    connect(&_grid, &GridLogic::maxProInitialRatioChanged, this, &VideoAutoGrid::maxProInitialRatioChanged);
    connect(&_grid, &GridLogic::lastRowCenterAlignedChanged, this, &VideoAutoGrid::lastRowCenterAlignedChanged);
}

VideoAutoGrid::~VideoAutoGrid()
{
    clearItems();
}

void VideoAutoGrid::setModel(UserProxyModel* model)
{
    if (model == _model) {
        return;
    }
    if (_model) {
        disconnect(_model, nullptr, this, nullptr);
    }
    _model = model;
    // Comes before the count, which can reach refreshItems through gridChanged and would otherwise
    // mix in instances made for the old model.
    clearItems();
    if (_model) {
        // Any change of the rows makes the users that the counts read stale (connected first, so
        // that it runs before the slots below).
        const auto stale = [this] { _countedUsersValid = false; };
        connect(_model, &QAbstractItemModel::rowsAboutToBeInserted, this, stale);
        connect(_model, &QAbstractItemModel::rowsInserted, this, stale);
        connect(_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, stale);
        connect(_model, &QAbstractItemModel::rowsRemoved, this, stale);
        connect(_model, &QAbstractItemModel::rowsMoved, this, stale);
        connect(_model, &QAbstractItemModel::layoutAboutToBeChanged, this, stale);
        connect(_model, &QAbstractItemModel::layoutChanged, this, stale);
        connect(_model, &QAbstractItemModel::modelAboutToBeReset, this, stale);
        connect(_model, &QAbstractItemModel::modelReset, this, stale);
        connect(_model, &QAbstractItemModel::dataChanged, this, stale);
        // The rows must still be readable to find their users, so this hangs on the signal sent
        // before the removal.
        connect(_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &VideoAutoGrid::handleRemovedRows);
        connect(_model, &QAbstractItemModel::layoutChanged, this, &VideoAutoGrid::refreshItems);
        connect(_model, &SortFilterProxyModelWithSize::sizeChanged, this, &VideoAutoGrid::updateLogicGridItemCounts);
        connect(_model, &QAbstractItemModel::dataChanged, this, &VideoAutoGrid::updateLogicGridItemCounts);
    }
    updateLogicGridItemCounts();
    emit modelChanged();
}

void VideoAutoGrid::setDelegate(QQmlComponent* delegate)
{
    if (delegate == _delegate) {
        return;
    }
    _delegate = delegate;
    // Instances of the old component go first; delegateChanged then runs refreshItems, which
    // builds the new ones.
    clearItems();
    emit delegateChanged();
}

User* VideoAutoGrid::userAtRow(int row) const
{
    // Read straight from the value: the counts and every refresh read each row of the stage.
    return User::fromVariant(_model->index(row, 0).data(Qt::DisplayRole));
}

void VideoAutoGrid::updateLogicGridItemCounts()
{
    if (!_model) {
        _grid.setItems(0, 0);
        return;
    }
    const int rows = _model->rowCount();
    int vips = 0;
    // Rectangles go to rows by index, so VIPs are counted only when the model puts them first. Six
    // rows with two VIPs then give setItems(2, 4), otherwise setItems(0, 6).
    const bool readRows = _model->vipsAlwaysOnTop();
    if (readRows) {
        _countedUsers.clear();
        _countedUsers.reserve(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            User* user = userAtRow(row);
            _countedUsers.push_back(user);
            if (user && user->vip()) {
                ++vips;
            }
        }
    }
    // A new layout refreshes the items at once, inside setItems: that refresh takes the users just
    // read, unless the rows change in between.
    _countedUsersValid = readRows;
    _grid.setItems(vips, rows - vips);
    _countedUsersValid = false;
}

void VideoAutoGrid::updateGridCanvasSize()
{
    _grid.setCanvasSize(QSize(static_cast<int>(width()), static_cast<int>(height())));
}

QQuickItem* VideoAutoGrid::createInstance(int row, User* user)
{
    QQmlContext* parentContext = _delegate->creationContext();
    if (!parentContext && _delegate->engine()) {
        // A component made in native code has no creation context of its own.
        parentContext = _delegate->engine()->rootContext();
    }
    auto* context = new QQmlContext(parentContext);
    // A snapshot taken at creation: index keeps this row even when refreshItems later moves the
    // instance to another one.
    context->setContextProperty(QStringLiteral("model"),
        QVariantMap { { QStringLiteral("index"), row }, { QStringLiteral("user"), QVariant::fromValue(user) } });
    // create also completes the component, so Component.onCompleted runs before the instance has
    // its parent item, position and size.
    QObject* object = _delegate->create(context);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        // Neither the object nor its context would be owned by anybody.
        delete object;
        delete context;
        return nullptr;
    }
    // From here the context dies with the item. The item itself gets only a visual parent, and C++
    // ownership keeps the QML garbage collector off it, so clearItems or handleRemovedRows has to
    // delete it.
    context->setParent(item);
    _items.insert(user, item);
    item->setParentItem(this);
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

void VideoAutoGrid::refreshItems()
{
    if (!_model || !_delegate) {
        return;
    }
    // Without rectangles the instances are deleted, not hidden; a later layout creates new ones.
    if (_grid.count() == 0) {
        clearItems();
        return;
    }
    if (_model->rowCount() != _grid.count()) {
        // If the new counts alter the layout, gridChanged calls this slot again, so the current
        // pass ends here.
        updateLogicGridItemCounts();
        return;
    }
    for (int row = 0; row < _model->rowCount(); ++row) {
        User* user = _countedUsersValid && static_cast<std::size_t>(row) < _countedUsers.size()
            ? _countedUsers[static_cast<std::size_t>(row)]
            : userAtRow(row);
        // Null for an unknown user and also for an instance destroyed elsewhere, which is then
        // created again.
        QQuickItem* item = _items.value(user);
        if (!item) {
            item = createInstance(row, user);
            if (!item) {
                continue;
            }
        }
        const GridItemRect rect = _grid.itemAt(row);
        item->setPosition(QPointF(rect.x, rect.y));
        item->setSize(QSizeF(rect.width, rect.height));
    }
}

void VideoAutoGrid::handleRemovedRows(const QModelIndex& parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        User* user = User::fromVariant(_model->index(row, 0, parent).data(Qt::DisplayRole));
        // take removes the entry first, so no later refresh can pick up the dying instance.
        // Clearing the parent item removes it from the scene at once, while deleteLater waits for
        // the event loop in case its own code is still running.
        QPointer<QQuickItem> item = _items.take(user);
        if (item) {
            item->setParentItem(nullptr);
            item->deleteLater();
        }
    }
}

void VideoAutoGrid::clearItems()
{
    for (const QPointer<QQuickItem>& item : std::as_const(_items)) {
        if (item) {
            item->setParentItem(nullptr);
            item->deleteLater();
        }
    }
    _items.clear();
}

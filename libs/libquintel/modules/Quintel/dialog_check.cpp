/*
 * Tells whether the attached item lies outside the topmost popup content of its window. The result
 * is worked out again when the item's parent or window changes and when the window reports another
 * topmost popup. The object is a child of the item, which is how update() finds it through
 * parent().
 */
#include "dialog_check.h"

#include <QQuickItem>

#include "quintel_window.h"

DialogCheck::DialogCheck(QObject* attachedTo)
    : QObject(attachedTo)
{
    auto* item = qobject_cast<QQuickItem*>(attachedTo);
    if (item == nullptr) {
        return;
    }
    connect(item, &QQuickItem::parentChanged, this, &DialogCheck::update);
    connect(item, &QQuickItem::windowChanged, this, &DialogCheck::update);
    update();
}

DialogCheck* DialogCheck::qmlAttachedProperties(QObject* object)
{
    return new DialogCheck(object);
}

void DialogCheck::update()
{
    auto* item = qobject_cast<QQuickItem*>(parent());
    if (item == nullptr || item->parentItem() == nullptr) {
        return;
    }
    auto* window = qobject_cast<QuintelWindow*>(item->window());
    if (window != _window) {
        // Dropping the connections to the previous window first keeps its popups from triggering
        // updates here.
        if (_window != nullptr) {
            disconnect(_window, nullptr, this, nullptr);
        }
        _window = window;
        if (window == nullptr) {
            return;
        }
        connect(window, &QuintelWindow::topmostPopupContentItemChanged, this, &DialogCheck::update);
        connect(window, &QObject::destroyed, this, [this] { _window = nullptr; });
    }
    if (window == nullptr) {
        return;
    }
    const QQuickItem* topmost = window->topmostPopupContentItem();
    bool behind = topmost != nullptr;
    // Climbs from the item towards the root and stops at the popup content: an item inside it, or
    // the content itself, is not behind. Without a popup the loop does not run and the result is
    // false.
    for (const QQuickItem* i = item; behind && i != nullptr; i = i->parentItem()) {
        behind = i != topmost;
    }
    if (behind != _isBehindDialog) {
        _isBehindDialog = behind;
        emit isBehindDialogChanged();
    }
}

/*
 * Watches the focus events of the whole application to remember why focus last moved, and moves
 * focus among items on request. The event filter emits appFocusReasonChanged, which the
 * constructor wires to setLastFocusReason; that slot updates the stored reason and the keyboard
 * flag derived from it. moveFocus builds a fresh list of focusable items through collectFocusable
 * on each call, so changes in the item tree need no bookkeeping here. The focus-chain methods
 * bypass that list and follow Qt Quick's own tab order instead.
 */
#include "focus_tool.h"

#include <QCoreApplication>
#include <QFocusEvent>

namespace {

QVariantMap resultMap(bool focusSuccessful, bool atStart, bool atEnd)
{
    return { { QStringLiteral("focusSuccessful"), focusSuccessful }, { QStringLiteral("atStart"), atStart },
        { QStringLiteral("atEnd"), atEnd } };
}

// A property the item doesn't have yields an invalid QVariant, which toBool turns into false.
// Items without activeFocusOnKeyboardNav therefore need no special case.
bool readBool(const QQuickItem* item, const char* name)
{
    return item->property(name).toBool();
}

void collectInto(QQuickItem* root, bool firstOnly, QList<QQuickItem*>& items)
{
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
        // A focusable child is taken as one stop and its own children are not searched; only
        // non-focusable containers are descended into. A hidden container needs no check, because
        // isVisible is also false for the items inside it.
        if (FocusTool::isKeyboardFocusable(child)) {
            items.append(child);
            if (firstOnly) {
                return;
            }
        } else if (!child->childItems().isEmpty()) {
            collectInto(child, false, items);
        }
    }
}

} // namespace

FocusTool::FocusTool(QObject* parent)
    : QObject(parent)
{
    connect(this, &FocusTool::appFocusReasonChanged, this, &FocusTool::setLastFocusReason);
    // The filter sits on the application object, so it sees focus events sent to other objects
    // too. Without an application the reason changes only through direct calls or the signal.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

bool FocusTool::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        emit appFocusReasonChanged(static_cast<QFocusEvent*>(event)->reason());
    }
    // The event is only observed: the base implementation returns false, so delivery to the
    // watched object goes on.
    return QObject::eventFilter(watched, event);
}

void FocusTool::setLastFocusReason(Qt::FocusReason focusReason)
{
    // Window activation and unspecified reasons are dropped because they don't tell how the user
    // navigates. Switching to another window and back thus keeps a recorded Tab or mouse reason.
    if (focusReason == Qt::ActiveWindowFocusReason || focusReason == Qt::OtherFocusReason
        || focusReason == _lastFocusReason) {
        return;
    }
    _lastFocusReason = focusReason;
    emit lastFocusReasonChanged(focusReason);
    const bool keyboard = focusReason == Qt::TabFocusReason || focusReason == Qt::BacktabFocusReason
        || focusReason == Qt::ShortcutFocusReason;
    // The second signal fires only when the flag flips. Going from a mouse reason to Tab emits
    // both signals, while Tab to Backtab emits only lastFocusReasonChanged.
    if (keyboard != _keyboardReason) {
        _keyboardReason = keyboard;
        emit keyboardLastFocusReasonChanged(keyboard);
    }
}

void FocusTool::setLastFocusReasonAsKeyboard()
{
    setLastFocusReason(Qt::TabFocusReason);
}

bool FocusTool::isKeyboardFocusable(const QQuickItem* item)
{
    return item != nullptr && item->isVisible() && item->isEnabled()
        && (readBool(item, "activeFocusOnTab") || readBool(item, "activeFocusOnKeyboardNav"));
}

QList<QQuickItem*> FocusTool::collectFocusable(QQuickItem* root, bool firstOnly, bool includeRoot)
{
    QList<QQuickItem*> items;
    if (root == nullptr) {
        return items;
    }
    if (includeRoot && isKeyboardFocusable(root)) {
        items.append(root);
    }
    collectInto(root, firstOnly, items);
    return items;
}

void FocusTool::autoFocusFirst(QQuickItem* target)
{
    const QList<QQuickItem*> items = collectFocusable(target, true, false);
    if (!items.isEmpty()) {
        // Reusing the recorded reason lets the new item react as it would to the user's last kind
        // of input, such as showing a focus ring after keyboard use.
        items.first()->forceActiveFocus(static_cast<Qt::FocusReason>(_lastFocusReason));
    }
}

// Picks the neighbour of the focused item in the collected list and reports the outcome as a map.
// With three items and the last one focused, going forward gives j = 3: with wrapAround this
// becomes 0 and the first item gets focus, without it atEnd is true, focusSuccessful is false and
// focus stays put. An empty list gives false for all three keys.
QVariantMap FocusTool::moveFocus(QQuickItem* target, bool forward, bool wrapAround, bool includeTarget)
{
    const QList<QQuickItem*> items = collectFocusable(target, false, includeTarget);
    const qsizetype n = items.size();
    QQuickItem* candidate = nullptr;
    bool atStart = false;
    bool atEnd = false;
    qsizetype focused = -1;
    for (qsizetype k = 0; k < n; ++k) {
        // hasActiveFocus is also true for a focus scope that contains the active item, so a
        // composite control counts as the current stop while one of its inner parts has the focus.
        if (items[k]->hasActiveFocus()) {
            focused = k;
            break;
        }
    }
    if (focused >= 0) {
        candidate = items[focused];
        qsizetype j = forward ? focused + 1 : focused - 1;
        atStart = j < 0;
        atEnd = j > n - 1;
        if (wrapAround) {
            // With a single item both directions wrap back to index 0, so that item is focused
            // again and the call succeeds.
            j = j < 0 ? n - 1 : (j > n - 1 ? 0 : j);
            candidate = items[j];
            atStart = atEnd = false;
        } else if (!atStart && !atEnd) {
            candidate = items[j];
        }
    } else if (n > 0) {
        // Nothing in the list has focus yet, so going forward enters at the first item and going
        // backward at the last.
        candidate = forward ? items.first() : items.last();
    }
    bool success = false;
    if (!atStart && !atEnd) {
        if (candidate != nullptr) {
            candidate->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        success = candidate != nullptr;
    }
    return resultMap(success, atStart, atEnd);
}

QVariantMap FocusTool::focusNext(
    QQuickItem* target, bool wrapAround, bool includeTarget, bool /*ignoreEmpty*/)
{
    return moveFocus(target, true, wrapAround, includeTarget);
}

QVariantMap FocusTool::focusPrev(
    QQuickItem* target, bool wrapAround, bool includeTarget, bool /*ignoreEmpty*/)
{
    return moveFocus(target, false, wrapAround, includeTarget);
}

// Follows the window's tab chain from the target, so focus can land outside the target's subtree.
// A chain has no ends to report, hence atStart and atEnd stay false.
QVariantMap FocusTool::focusNextInFocusChain(QQuickItem* target)
{
    if (target == nullptr) {
        return resultMap(false, false, false);
    }
    QQuickItem* next = target->nextItemInFocusChain(true);
    if (next == nullptr) {
        return resultMap(false, false, false);
    }
    next->forceActiveFocus(Qt::TabFocusReason);
    return resultMap(true, false, false);
}

QVariantMap FocusTool::focusPrevInFocusChain(QQuickItem* target)
{
    if (target == nullptr) {
        return resultMap(false, false, false);
    }
    QQuickItem* previous = target->nextItemInFocusChain(false);
    if (previous == nullptr) {
        return resultMap(false, false, false);
    }
    previous->forceActiveFocus(Qt::TabFocusReason);
    return resultMap(true, false, false);
}

// Doesn't test whether the item is keyboard focusable; true means that the request was made, not
// that the item ended up with focus.
bool FocusTool::focusItem(QQuickItem* target, bool forward)
{
    if (target == nullptr) {
        return false;
    }
    target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FocusTool::forceActiveFocusWithLastReason(QQuickItem* item, bool isBehindDialog)
{
    if (item == nullptr || isBehindDialog) {
        return false;
    }
    item->forceActiveFocus(static_cast<Qt::FocusReason>(_lastFocusReason));
    return true;
}

void FocusTool::resetFocusScope(QQuickItem* focusScope)
{
    if (focusScope == nullptr || !focusScope->isFocusScope()) {
        return;
    }
    QQuickItem* scoped = focusScope->scopedFocusItem();
    if (scoped != nullptr) {
        // OtherFocusReason is one of the reasons setLastFocusReason ignores, so clearing the scope
        // leaves the remembered navigation reason intact.
        scoped->setFocus(false, Qt::OtherFocusReason);
    }
}

bool FocusTool::hasChildWithFocus(QQuickItem* target)
{
    if (target == nullptr) {
        return false;
    }
    // Every child is searched, not only the first one that has children of its own.
    const QList<QQuickItem*> children = target->childItems();
    for (QQuickItem* child : children) {
        // hasFocus also catches an item that holds focus inside a scope which is not active
        // itself. The target's own focus is not considered.
        if (child->hasActiveFocus() || child->hasFocus()) {
            return true;
        }
        if (!child->childItems().isEmpty() && hasChildWithFocus(child)) {
            return true;
        }
    }
    return false;
}

/*
 * Declares a QML singleton that combines a record of the latest focus reason with helpers that
 * move focus. The two properties are read-only for QML and change through setLastFocusReason, fed
 * by the application event filter or by a direct call. The moving methods return either a bool or
 * a map with the keys focusSuccessful, atStart and atEnd, so QML can decide what to do at the end
 * of a list.
 */
#pragma once

#include <QObject>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Records the reason of the last focus change of the application (keyboard or not) and moves
// keyboard focus among the keyboard-focusable items below a target.
class FocusTool : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int lastFocusReason READ lastFocusReason NOTIFY lastFocusReasonChanged)
    Q_PROPERTY(
        bool isKeyboardLastFocusReason READ isKeyboardLastFocusReason NOTIFY keyboardLastFocusReasonChanged)

public:
    explicit FocusTool(QObject* parent = nullptr);

    int lastFocusReason() const { return _lastFocusReason; }
    bool isKeyboardLastFocusReason() const { return _keyboardReason; }

    Q_INVOKABLE void autoFocusFirst(QQuickItem* target);
    Q_INVOKABLE bool focusItem(QQuickItem* target, bool forward);
    Q_INVOKABLE QVariantMap focusNext(
        QQuickItem* target, bool wrapAround = true, bool includeTarget = false, bool ignoreEmpty = false);
    Q_INVOKABLE QVariantMap focusPrev(
        QQuickItem* target, bool wrapAround = true, bool includeTarget = false, bool ignoreEmpty = false);
    Q_INVOKABLE QVariantMap focusNextInFocusChain(QQuickItem* target);
    Q_INVOKABLE QVariantMap focusPrevInFocusChain(QQuickItem* target);
    Q_INVOKABLE bool hasChildWithFocus(QQuickItem* target);
    // Makes the next autoFocusFirst or forceActiveFocusWithLastReason behave as after a Tab press,
    // until another reason is recorded.
    Q_INVOKABLE void setLastFocusReasonAsKeyboard();
    // With isBehindDialog set the call does nothing and returns false, so an item covered by a
    // dialog can't take the focus from it.
    Q_INVOKABLE bool forceActiveFocusWithLastReason(QQuickItem* item, bool isBehindDialog = false);
    Q_INVOKABLE void resetFocusScope(QQuickItem* focusScope);

    // The keyboard-focusable items below `root`, depth first (exposed for tests).
    static QList<QQuickItem*> collectFocusable(QQuickItem* root, bool firstOnly, bool includeRoot);
    static bool isKeyboardFocusable(const QQuickItem* item);

signals:
    void debugFocusToolChanged();
    void lastFocusReasonChanged(Qt::FocusReason focusReason);
    void keyboardLastFocusReasonChanged(bool keyboardLastFocusReason);
    void appFocusReasonChanged(Qt::FocusReason reason);

public slots:
    void setLastFocusReason(Qt::FocusReason focusReason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariantMap moveFocus(QQuickItem* target, bool forward, bool wrapAround, bool includeTarget);

    // Holds a Qt::FocusReason as an int for the QML property; it is cast back when focus is
    // forced.
    int _lastFocusReason = Qt::NoFocusReason;
    // Kept beside the reason so that a change of the flag can be told from a mere change of
    // reason.
    bool _keyboardReason = false;
};

#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QuintelWindow;

// An invisible item that a dialog creates while it is open: it registers itself with the
// QuintelWindow that holds it, naming the dialog's content item.
class DialogRefCounter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)

public:
    explicit DialogRefCounter(QQuickItem* parent = nullptr);
    ~DialogRefCounter() override;

    QQuickItem* item() const { return _item; }
    void setItem(QQuickItem* item);

    QuintelWindow* registeredWindow() const { return _window; }

signals:
    void itemChanged();

private:
    void attachToWindow(QQuickWindow* window);

    // Guarded: a destroyed content item reads null and is announced as a change.
    QPointer<QQuickItem> _item;
    QuintelWindow* _window = nullptr;
};

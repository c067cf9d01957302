#include "dialog_ref_counter.h"

#include "quintel_window.h"

DialogRefCounter::DialogRefCounter(QQuickItem* parent)
    : QQuickItem(parent)
{
    connect(this, &QQuickItem::windowChanged, this, &DialogRefCounter::attachToWindow);
    // Made with a parent that is already in a window: no window change will announce it.
    attachToWindow(window());
}

DialogRefCounter::~DialogRefCounter()
{
    // The item base announces its window change while it is destroyed, after this part is gone.
    disconnect(this, &QQuickItem::windowChanged, this, &DialogRefCounter::attachToWindow);
    attachToWindow(nullptr);
}

void DialogRefCounter::setItem(QQuickItem* item)
{
    if (item == _item.data()) {
        return;
    }
    if (_item != nullptr) {
        disconnect(_item, &QObject::destroyed, this, nullptr);
    }
    _item = item;
    if (item != nullptr) {
        // The guard reads null once the item is gone; telling the window reruns its topmost update.
        connect(item, &QObject::destroyed, this, [this] { emit itemChanged(); });
    }
    emit itemChanged();
}

void DialogRefCounter::attachToWindow(QQuickWindow* window)
{
    auto* quintelWindow = qobject_cast<QuintelWindow*>(window);
    if (quintelWindow == _window) {
        return;
    }
    if (_window != nullptr) {
        _window->unregisterDialogRefCounter(this);
        disconnect(_window, nullptr, this, nullptr);
    }
    _window = quintelWindow;
    if (_window == nullptr) {
        return;
    }
    _window->registerDialogRefCounter(this);
    // A closing window is forgotten without a call back into it.
    connect(_window, &QuintelWindow::quintelWindowClosing, this, [this] { _window = nullptr; });
}

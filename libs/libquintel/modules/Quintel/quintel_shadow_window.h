#pragma once

#include "quintel_frameless_window.h"

// A frameless window meant to carry the desktop's drop shadow. X11 has no frame call that draws
// one for an undecorated window, so it stays a frameless dialog-type window that moves and
// resizes through the frameless logic; any shadow is drawn by its QML.
class QuintelShadowWindow : public QuintelFramelessWindow {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit QuintelShadowWindow(QWindow* parent = nullptr);

protected:
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private slots:
    void onScreenChanged();
};

#pragma once

#include "quintel_frameless_window.h"

// A frameless window with nothing of its own; the client's mini window derives from it.
class QuintelFloatingWindow : public QuintelFramelessWindow {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit QuintelFloatingWindow(QWindow* parent = nullptr)
        : QuintelFramelessWindow(parent)
    {
    }
};

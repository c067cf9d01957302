#include "quintel_shadow_window.h"

QuintelShadowWindow::QuintelShadowWindow(QWindow* parent)
    : QuintelFramelessWindow(parent)
{
    create();
    setFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(this, &QWindow::screenChanged, this, &QuintelShadowWindow::onScreenChanged);
    setColor(Qt::black);
    connect(this, &QWindow::activeChanged, this, &QQuickWindow::update);
}

bool QuintelShadowWindow::nativeEvent(const QByteArray& /*eventType*/, void* /*message*/, qintptr* /*result*/)
{
    // No frame messages to answer: every native event goes on to Qt.
    return false;
}

void QuintelShadowWindow::onScreenChanged()
{
    // No frame to recompute on X11.
}

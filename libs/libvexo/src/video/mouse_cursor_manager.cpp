/*
 * Draws the cached pointer shape onto a picture: applyCursorToImage takes the shape from
 * currentCursor, converts its size and hot spot to the picture's pixels and lets QPainter stretch
 * it into the resulting rectangle.
 */
#include "video/mouse_cursor_manager.h"

#include <cmath>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

int roundHalfAway(double v)
{
    return static_cast<int>(std::lround(v));
}

} // namespace

void MouseCursorManager::applyCursorToImage(QImage& image, QPoint position, QScreen* screen, double scale)
{
    if (!screen || image.isNull()) {
        return;
    }
    const CachedCursor* cursor = currentCursor();
    if (!cursor || cursor->picture.isNull()) {
        return;
    }
    const QImage& picture = cursor->picture;
    const double factor = screen->devicePixelRatio() * _cursorSizeFactor / image.devicePixelRatio()
        / picture.devicePixelRatio();
    // Position and hot spot are rounded separately, so the shape does not shift against its own
    // hot spot as the pointer moves. With position 100, scale 0.5, hot spot 7 and factor 1, x is
    // 50 - 4 = 46.
    const int x = roundHalfAway(position.x() * scale)
        - roundHalfAway(roundHalfAway(cursor->hotspot.x() * factor) * scale);
    const int y = roundHalfAway(position.y() * scale)
        - roundHalfAway(roundHalfAway(cursor->hotspot.y() * factor) * scale);
    const QRect target(x, y, roundHalfAway(roundHalfAway(picture.width() * factor) * scale),
        roundHalfAway(roundHalfAway(picture.height() * factor) * scale));
    QPainter painter(&image);
    if (!qFuzzyCompare(scale, 1.0)) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(target, picture, picture.rect());
}

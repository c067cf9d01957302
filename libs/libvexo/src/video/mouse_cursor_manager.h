#pragma once

// Paints the system's mouse pointer into captured pictures. Each pointer shape is read from the
// display once and kept for the manager's life; the display connection is the manager's own,
// opened at the first paint.

#include <map>
#include <memory>

#include <QImage>
#include <QObject>
#include <QPoint>

class CaptureDeviceBase;
class QScreen;

class MouseCursorManager : public QObject {
    Q_OBJECT

public:
    explicit MouseCursorManager(CaptureDeviceBase* parent);
    ~MouseCursorManager() override;

    // Paints the current pointer with its hot spot at `position` (pixels of the picture before
    // `scale` is applied). Draws nothing without a screen or a readable pointer.
    void applyCursorToImage(QImage& image, QPoint position, QScreen* screen, double scale);

    // The number of pointer shapes read so far.
    int cachedCursorCount() const { return static_cast<int>(_cursorCache.size()); }

private:
    struct CachedCursor {
        QPoint hotspot;
        QImage picture; // premultiplied ARGB
    };
    struct Display;
    const CachedCursor* currentCursor();

    std::map<std::uint32_t, CachedCursor> _cursorCache; // by the display's cursor serial
    double _cursorSizeFactor = 1.0;
    std::unique_ptr<Display> _display;
};

#pragma once

#include "quintel_window.h"

// A QuintelWindow without a native frame that the user moves and resizes with the mouse anywhere
// on its surface. The QML calls startMoveOrResize() on press and stopMoveOrResize() on release.
class QuintelFramelessWindow : public QuintelWindow {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
    Q_PROPERTY(bool resizing READ resizing NOTIFY resizingChanged)
    Q_PROPERTY(bool resizable READ resizable WRITE setResizable NOTIFY resizableChanged)
    Q_PROPERTY(Qt::CursorShape suggestedCursor READ suggestedCursor NOTIFY suggestedCursorChanged)
    Q_PROPERTY(
        int resizeBorderSize READ resizeBorderSize WRITE setResizeBorderSize NOTIFY resizeBorderSizeChanged)
    Q_PROPERTY(int resizeTopBorderSize READ resizeTopBorderSize WRITE setResizeTopBorderSize NOTIFY
            resizeTopBorderSizeChanged)
    Q_PROPERTY(int screenIndex READ screenIndex NOTIFY screenIndexChanged)

public:
    enum Border {
        BorderOutside = 0,
        BorderTop = 1,
        BorderBottom = 2,
        BorderLeft = 4,
        BorderRight = 8,
        BorderTopLeft = BorderTop | BorderLeft,
        BorderTopRight = BorderTop | BorderRight,
        BorderBottomLeft = BorderBottom | BorderLeft,
        BorderBottomRight = BorderBottom | BorderRight,
    };
    Q_DECLARE_FLAGS(Borders, Border)
    Q_FLAG(Borders)

    explicit QuintelFramelessWindow(QWindow* parent = nullptr);
    ~QuintelFramelessWindow() override;

    bool moving() const { return _moving; }
    bool resizing() const { return _resizing; }
    bool resizable() const { return _resizable; }
    Qt::CursorShape suggestedCursor() const { return _suggestedCursor; }
    int resizeBorderSize() const { return _resizeBorderSize; }
    void setResizeBorderSize(int value);
    int resizeTopBorderSize() const { return _resizeTopBorderSize; }
    void setResizeTopBorderSize(int value);
    int screenIndex() const { return _screenIndex; }

    // The resize bands that the global point `p` lies in.
    Borders hitTest(const QPoint& p) const;

signals:
    void movingChanged(bool moving);
    void resizingChanged(bool resizing);
    void resizableChanged(bool resizable);
    void suggestedCursorChanged();
    void resizeBorderSizeChanged(int resizeBorderSize);
    void resizeTopBorderSizeChanged(int resizeTopBorderSize);
    void screenIndexChanged(int screenIndex);

public slots:
    void startMoveOrResize();
    void stopMoveOrResize();
    void setResizable(bool value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void onVisibilityChanged();
    void onScreenChanged(QScreen* newScreen);

private:
    void updateSuggestedCursor(const QPoint& p);
    void updateScreenIndex();
    void moveWith(const QPoint& p, const QPoint& previous);
    void resizeWith(const QPoint& p);
    // A drag whose release never reached us (a window manager's grab took it) ends here.
    void endLostDrag(const QMouseEvent* event);

    QPointer<QScreen> _lastScreen;
    QPoint _lastMousePosition;
    QPoint _pressPoint;
    bool _moving = false;
    bool _resizable = true;
    bool _resizing = false;
    Borders _resizeEdges;
    QRect _startGeometry;
    int _resizeBorderSize = 0;
    int _resizeTopBorderSize = 0;
    int _screenIndex = 0;
    Qt::CursorShape _suggestedCursor = Qt::ArrowCursor;
    // The window manager was asked to run this move (once per move).
    bool _systemMoveRequested = false;
    // No window manager took the move: the window follows the pointer itself.
    bool _movesItself = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QuintelFramelessWindow::Borders)

#pragma once

#include <QPoint>
#include <QQuickWindow>
#include <QRect>
#include <QRegion>
#include <QSize>

// A frameless, transparent top-level window that its QML content moves and resizes: the content
// calls startDrag or startResize on press and stopDrag on release, and the window follows the
// mouse. It reports the border under the mouse, keeps an optional aspect ratio and size
// granularity, and can let input through a rectangular hole.
class PopoutWindow : public QQuickWindow {
    Q_OBJECT
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    Q_PROPERTY(bool resizing READ resizing NOTIFY resizingChanged)
    Q_PROPERTY(int mouseBorder READ mouseBorder NOTIFY mouseBorderChanged)
    Q_PROPERTY(
        int resizeBorderSize READ resizeBorderSize WRITE setResizeBorderSize NOTIFY resizeBorderSizeChanged)
    Q_PROPERTY(
        float forceAspectRatio READ forceAspectRatio WRITE setForceAspectRatio NOTIFY forceAspectRatioChanged)
    Q_PROPERTY(QSize sizeMask READ sizeMask WRITE setSizeMask NOTIFY sizeMaskChanged)
    Q_PROPERTY(QRect inputCutout READ inputCutout WRITE setInputCutout NOTIFY inputCutoutChanged)
    Q_PROPERTY(bool inputCutoutEnabled READ inputCutoutEnabled WRITE setInputCutoutEnabled NOTIFY
            inputCutoutEnabledChanged)
    Q_PROPERTY(bool transparentToInput READ transparentToInput NOTIFY transparentToInputChanged)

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

    PopoutWindow();

    bool dragging() const { return _dragging; }
    bool resizing() const { return _resizing; }
    int mouseBorder() const { return static_cast<int>(_mouseBorder); }
    int resizeBorderSize() const { return _resizeBorderSize; }
    void setResizeBorderSize(int value);
    float forceAspectRatio() const { return _forceAspectRatio; }
    void setForceAspectRatio(float value);
    QSize sizeMask() const { return _sizeMask; }
    void setSizeMask(const QSize& value);
    QRect inputCutout() const { return _inputCutout; }
    void setInputCutout(const QRect& value);
    bool inputCutoutEnabled() const { return _inputCutoutEnabled; }
    void setInputCutoutEnabled(bool value);
    bool transparentToInput() const { return _transparentToInput; }

    Q_INVOKABLE void startDrag(QPoint localMousePos);
    Q_INVOKABLE void startResize(QPoint localMousePos, PopoutWindow::Borders borderInfo);
    Q_INVOKABLE void stopDrag();

    // The window's rectangle minus the hole that `cutout` describes, for a window of `size`.
    static QRegion cutoutRegion(const QSize& size, const QRect& cutout);
    // The border at the screen point `p` of a window with this geometry.
    static Borders borderAt(const QRect& geometry, int borderSize, const QPoint& p);
    // `requested` after the size restrictions.
    QRect restrictedGeometry(QRect requested) const;

signals:
    void closing();
    void draggingChanged();
    void resizingChanged();
    void mouseBorderChanged();
    void resizeBorderSizeChanged();
    void forceAspectRatioChanged();
    void sizeMaskChanged();
    void inputCutoutChanged();
    void inputCutoutEnabledChanged();
    void transparentToInputChanged();

public slots:
    void close();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void updateCutoutMask();
    void reapplyWindowSizeRestrictions();
    void testMouseInCutoutMask();

private:
    void applySizeRestrictions(const QRect& requested);
    void updateMouseBorder(const QPoint& p);

    bool _dragging = false;
    bool _resizing = false;
    int _resizeBorderSize = 8;
    float _forceAspectRatio = -1.0f;
    QSize _sizeMask { 0, 0 };
    bool _transparentToInput = false;
    bool _inputCutoutEnabled = false;
    QPoint _pressPoint;
    Borders _mouseBorder = BorderOutside;
    Borders _resizeBorderInfo = BorderOutside;
    QRect _startGeometry;
    QRect _inputCutout;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PopoutWindow::Borders)

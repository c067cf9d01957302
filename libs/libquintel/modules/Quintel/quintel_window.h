/*
 * Declares a QQuickWindow subclass whose state QML reads through properties and changes through
 * setters, slots and invokable calls. The small getters are inline: some return cached members
 * such as the pixel ratio, others ask the underlying QWindow at the moment of the call. Dialog
 * counters register themselves through a pair of slots, and the dialog count is simply the length
 * of that list. Placement is computed by a static function that takes screens and margins as
 * arguments, so it needs no live window. The restack step is implemented per platform, with an X11
 * version and an empty one.
 */
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QScreen>
#include <QtQml/qqmlregistration.h>

// A forward declaration is enough because only pointers to the counter are passed and stored here.
class DialogRefCounter;

// The library's base window: window-decoration flags as properties, a window type, the screen
// and its device pixel ratio, the dialogs open in the window, and placement helpers.
class QuintelWindow : public QQuickWindow {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool windowFlagEnableTitle READ windowFlagEnableTitle WRITE setWindowFlagEnableTitle NOTIFY
            windowFlagEnableTitleChanged)
    Q_PROPERTY(bool windowFlagEnableFullscreenButton READ windowFlagEnableFullscreenButton WRITE
            setWindowFlagEnableFullscreenButton NOTIFY windowFlagEnableFullscreenButtonChanged)
    Q_PROPERTY(bool windowFlagEnableSystemMenu READ windowFlagEnableSystemMenu WRITE
            setWindowFlagEnableSystemMenu NOTIFY windowFlagEnableSystemMenuChanged)
    Q_PROPERTY(bool windowFlagEnableMinMaxButtons READ windowFlagEnableMinMaxButtons WRITE
            setWindowFlagEnableMinMaxButtons NOTIFY windowFlagEnableMinMaxButtonsChanged)
    Q_PROPERTY(bool windowFlagEnableCloseButton READ windowFlagEnableCloseButton WRITE
            setWindowFlagEnableCloseButton NOTIFY windowFlagEnableCloseButtonChanged)
    Q_PROPERTY(bool windowFlagFramelessWindow READ windowFlagFramelessWindow WRITE
            setWindowFlagFramelessWindow NOTIFY windowFlagFramelessWindowChanged)
    Q_PROPERTY(bool windowFlagNoDropShadow READ windowFlagNoDropShadow WRITE setWindowFlagNoDropShadow NOTIFY
            windowFlagNoDropShadowChanged)
    Q_PROPERTY(bool windowFlagStaysOnTop READ windowFlagStaysOnTop WRITE setWindowFlagStaysOnTop NOTIFY
            windowFlagStaysOnTopChanged)
    Q_PROPERTY(bool windowFlagAcceptsFocus READ windowFlagAcceptsFocus WRITE setWindowFlagAcceptsFocus NOTIFY
            windowFlagAcceptsFocusChanged)
    Q_PROPERTY(QuintelWindowType windowType READ windowType WRITE setWindowType NOTIFY windowTypeChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio NOTIFY devicePixelRatioChanged)
    Q_PROPERTY(QScreen* screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(int dialogCount READ dialogCount NOTIFY dialogCountChanged)
    Q_PROPERTY(QQuickItem* topmostPopupContentItem READ topmostPopupContentItem NOTIFY
            topmostPopupContentItemChanged)

public:
    // Q_ENUM makes these names usable from QML and through the meta-object system, so renaming one
    // also affects QML code that uses it.
    enum class QuintelWindowType { Window = 0, ToolTip = 1, Popout = 2 };
    Q_ENUM(QuintelWindowType)

    explicit QuintelWindow(QWindow* parent = nullptr);
    ~QuintelWindow() override;

    bool windowFlagEnableTitle() const;
    bool windowFlagEnableFullscreenButton() const;
    bool windowFlagEnableSystemMenu() const;
    bool windowFlagEnableMinMaxButtons() const;
    bool windowFlagEnableCloseButton() const;
    bool windowFlagFramelessWindow() const;
    bool windowFlagNoDropShadow() const;
    bool windowFlagStaysOnTop() const;
    bool windowFlagAcceptsFocus() const;
    void setWindowFlagEnableTitle(bool value);
    void setWindowFlagEnableFullscreenButton(bool value);
    void setWindowFlagEnableSystemMenu(bool value);
    void setWindowFlagEnableMinMaxButtons(bool value);
    void setWindowFlagEnableCloseButton(bool value);
    void setWindowFlagFramelessWindow(bool value);
    void setWindowFlagNoDropShadow(bool value);
    void setWindowFlagStaysOnTop(bool value);
    void setWindowFlagAcceptsFocus(bool value);

    QuintelWindowType windowType() const;
    void setWindowType(QuintelWindowType type);

    // Returns the cached ratio, not a fresh query to QWindow, so the member has to be updated
    // before devicePixelRatioChanged is emitted or bindings would read the old value.
    double devicePixelRatio() const { return _devicePixelRatio; }
    // Hides QWindow::screen() so that the property has a reader in this class; it asks the base
    // each time and does not return _trackedScreen.
    QScreen* screen() const { return QWindow::screen(); }
    // Counts registered counters, whatever number each counter holds itself: two registered
    // counters give 2.
    int dialogCount() const { return static_cast<int>(_dialogCounters.size()); }
    QQuickItem* topmostPopupContentItem() const { return _topmostPopupContentItem; }

    // These five tests compare one single visibility value, so at most one is true at a time. A
    // maximized window that gets minimized answers true to isMinimized() and false to
    // isMaximized().
    Q_INVOKABLE bool isMaximized() const { return visibility() == QWindow::Maximized; }
    Q_INVOKABLE bool isMinimized() const { return visibility() == QWindow::Minimized; }
    Q_INVOKABLE bool isFullscreen() const { return visibility() == QWindow::FullScreen; }
    Q_INVOKABLE bool isWindowed() const { return visibility() == QWindow::Windowed; }
    Q_INVOKABLE bool isHidden() const { return visibility() == QWindow::Hidden; }
    Q_INVOKABLE void raiseAndActivateWindow();
    Q_INVOKABLE QRect setGeometryAndScreen(QRect geometry);
    Q_INVOKABLE bool wasRecentlyActivated() const;

    // Where setGeometryAndScreen places `geometry` among screens with these work areas, for a
    // window with these frame margins. `screenIndex` receives the chosen screen (-1: none).
    static QRect placeGeometry(const QRect& geometry, const QList<QRect>& availableGeometries,
        const QMargins& frameMargins, int* screenIndex);

signals:
    // The nine flag signals share one signature, which lets setFlagProperty accept a pointer to
    // whichever one belongs to the property. Their names must match the NOTIFY entries above.
    void windowFlagEnableTitleChanged(bool value);
    void windowFlagEnableFullscreenButtonChanged(bool value);
    void windowFlagEnableSystemMenuChanged(bool value);
    void windowFlagEnableMinMaxButtonsChanged(bool value);
    void windowFlagEnableCloseButtonChanged(bool value);
    void windowFlagFramelessWindowChanged(bool value);
    void windowFlagNoDropShadowChanged(bool value);
    void windowFlagStaysOnTopChanged(bool value);
    void windowFlagAcceptsFocusChanged(bool value);
    void windowTypeChanged();
    // Hides the signal of the same name in QWindow. Connecting to QuintelWindow::screenChanged and
    // to QWindow::screenChanged therefore listens to two different signals.
    void screenChanged(QScreen* screen);
    void devicePixelRatioChanged(double devicePixelRatio);
    void quintelWindowClosing();
    void dialogCountChanged();
    void topmostPopupContentItemChanged();

public slots:
    // The list keeps plain pointers and does not notice a counter's destruction, so a counter must
    // be unregistered before it is deleted.
    void registerDialogRefCounter(DialogRefCounter* counter);
    void unregisterDialogRefCounter(DialogRefCounter* counter);

private slots:
    void updateScreen();
    void updateDevicePixelRatio();

private:
    // Masks out the bits the window already has; whatever remains is missing. Asking for 0x3 when
    // the window has 0x1 leaves 0x2, so the answer is false. An empty request gives true. The
    // parameter shadows QWindow::flags(), hence the explicit this.
    bool hasFlags(Qt::WindowFlags flags) const { return (flags & ~this->flags()) == Qt::WindowFlags(); }
    void setFlagProperty(Qt::WindowFlags flags, bool on, void (QuintelWindow::*changed)(bool));
    void updateTopmostItem();
    void trackActivation();
    // Lifts the window above all others through the window manager, without keeping it there.
    void restackAboveOthers();

    // Starts null, so the first comparison with a real screen sees a difference.
    QScreen* _trackedScreen = nullptr;
    double _devicePixelRatio = 1.0;
    bool _popout = false;
    // Guarded: a destroyed content item reads null instead of dangling.
    QPointer<QQuickItem> _topmostPopupContentItem;
    QList<DialogRefCounter*> _dialogCounters;
    bool _wasActive = false;
    // Invalid until started; elapsed() has no defined result before that, so check isValid()
    // first.
    QElapsedTimer _activationTimer;
};

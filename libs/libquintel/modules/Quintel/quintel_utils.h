#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The library's utilities for QML: clipboard, polled pointer position, virtual desktop geometry
// and primary screen, safe-area margins, screen and item tests, system description, language
// tag, HTML to plain text and compressed base64 strings. One per process, ever.
class QuintelUtils : public QObject {
    Q_OBJECT
    Q_PROPERTY(QPoint cursorPos READ cursorPos NOTIFY cursorPosChanged)
    Q_PROPERTY(QRect virtualScreenGeometry READ virtualScreenGeometry WRITE setVirtualScreenGeometry NOTIFY
            virtualScreenGeometryChanged)
    Q_PROPERTY(
        QMargins safeAreaMargins READ safeAreaMargins WRITE setSafeAreaMargins NOTIFY safeAreaMarginsChanged)
    Q_PROPERTY(QScreen* primaryScreen READ primaryScreen WRITE writePrimaryScreen NOTIFY primaryScreenChanged)
    Q_PROPERTY(bool isWasmOSMac READ isWasmOSMac CONSTANT)
    Q_PROPERTY(bool isWasmOSWin READ isWasmOSWin CONSTANT)
    Q_PROPERTY(QString wasmUserAgent READ wasmUserAgent CONSTANT)
    Q_PROPERTY(double minAnimationSpeedFactor READ minAnimationSpeedFactor CONSTANT)
    Q_PROPERTY(double animationSpeedFactor READ animationSpeedFactor WRITE setAnimationSpeedFactor NOTIFY
            animationSpeedFactorChanged)
    Q_PROPERTY(bool themeHasDarkBackground READ themeHasDarkBackground WRITE setThemeHasDarkBackground NOTIFY
            themeHasDarkBackgroundChanged)

public:
    // Throws flog::exception when an instance was ever created before in this process.
    explicit QuintelUtils(QObject* parent = nullptr);
    ~QuintelUtils() override;

    // The engine's factory: the one instance, or null (with an error record) for any later
    // engine, since an exception must not cross the engine's frames.
    static QuintelUtils* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    QPoint cursorPos() const;
    QRect virtualScreenGeometry() const { return _virtualScreenGeometry; }
    void setVirtualScreenGeometry(const QRect& rect);
    QMargins safeAreaMargins() const { return _safeAreaMargins; }
    // The safe-area margins as an object with top, bottom, left and right for QML, which has no
    // value type for QMargins.
    Q_INVOKABLE QVariantMap safeAreaMarginValues() const;
    void setSafeAreaMargins(const QMargins& margins);
    QScreen* primaryScreen() const { return _primaryScreen; }
    void writePrimaryScreen(QScreen* screen);
    bool isWasmOSMac() const { return false; }
    bool isWasmOSWin() const { return false; }
    QString wasmUserAgent() const { return QString(); }
    double minAnimationSpeedFactor() const { return 0.06; }
    double animationSpeedFactor() const { return _animationSpeedFactor; }
    void setAnimationSpeedFactor(double /*factor*/) { }
    bool themeHasDarkBackground() const { return _themeHasDarkBackground; }
    void setThemeHasDarkBackground(bool dark);

    Q_INVOKABLE void copyToClipboard(QString text) const;
    Q_INVOKABLE void convertClipboardHtmlToPlainText() const;
    Q_INVOKABLE QString getOSInfo() const;
    Q_INVOKABLE QString getLanguageTag(QString lang) const;
    Q_INVOKABLE bool virtualScreenContainsGeometry(QRect geometry, int offset) const;
    Q_INVOKABLE bool hasItemAsAncestor(QQuickItem* item, QQuickItem* deepChild);
    Q_INVOKABLE QString htmlToRawText(QString richText) const;
    Q_INVOKABLE void updateSafeAreaMargins(QQuickWindow* window);
    Q_INVOKABLE QString compressStringWithBase64(QString string);
    Q_INVOKABLE QString uncompressStringWithBase64(QString string);
    Q_INVOKABLE bool isMacOSVersionOrNewer(int majorVersion, int minorVersion);
    Q_INVOKABLE bool isOSVersionOrNewer(int majorVersion, int minorVersion);
    // The family the system's font configuration puts behind the generic "monospace" family
    // (DejaVu Sans Mono on most Linux systems); "monospace" itself when nothing resolves it.
    Q_INVOKABLE QString monospaceFontFamily() const;

    // The containment test against these work areas (the rectangle shrunk by `offset` must lie
    // within one of them).
    static bool areasContainGeometry(const QList<QRect>& areas, const QRect& geometry, int offset);

    // Whether an instance was ever created in this process.
    static bool instanceCreated();

signals:
    void clipboardDataChanged();
    void cursorPosChanged();
    void virtualScreenGeometryChanged(QRect rect);
    void safeAreaMarginsChanged(QMargins margins);
    void primaryScreenChanged(QScreen* screen);
    void animationSpeedFactorChanged();
    void themeHasDarkBackgroundChanged(bool dark);

public slots:
    void updateCursorPosition();
    void setPrimaryScreen(QScreen* screen);
    void updateVirtualGeometry();
    void updateSafeAreaMargins(QMargins margins);

private:
    QScreen* _primaryScreen = nullptr;
    QRect _virtualScreenGeometry;
    QPoint _cursorPosition;
    QTimer _cursorTimer;
    QTimer _geometryTimer;
    double _animationSpeedFactor = 1.0;
    QMargins _safeAreaMargins;
    bool _themeHasDarkBackground = false;
};

// QML registration: the singleton is made through the factory above, never through the
// default constructor (which would throw inside the engine for a second engine).
struct QuintelUtilsForeign {
    Q_GADGET
    QML_FOREIGN(QuintelUtils)
    QML_NAMED_ELEMENT(QuintelUtils)
    QML_SINGLETON

public:
    static QuintelUtils* create(QQmlEngine* engine, QJSEngine* scriptEngine)
    {
        return QuintelUtils::create(engine, scriptEngine);
    }
};

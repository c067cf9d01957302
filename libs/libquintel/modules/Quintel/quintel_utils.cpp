/*
 * Gives QML desktop facts and small conversions from a single object per process. The constructor
 * claims that one place, takes first readings of the primary screen, the virtual desktop and the
 * pointer, and then starts two timers that keep the pointer position and the virtual geometry
 * current. Both polls compare with the stored value and signal only on a difference. The
 * clipboard, font, containment and text helpers work from their arguments or the system and leave
 * the stored state alone.
 */
#include "quintel_utils.h"

#include <QClipboard>
#include <QCursor>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSysInfo>
#include <QTextDocument>

#include "base/utils_base.h"
#include "core/flog.h"
#include "core/utils.h"

namespace {

QuintelUtils* theInstance = nullptr;
bool everCreated = false;

// QCursor has no signal for movement, so the pointer is polled, about six times a second.
constexpr int cursorPollMs = 160;
constexpr int geometryPollMs = 500;

} // namespace

QuintelUtils::QuintelUtils(QObject* parent)
    : QObject(parent)
{
    // Checked before anything is set: the destructor does not run for an object whose constructor
    // throws, so theInstance is left as it was.
    if (everCreated) {
        throw flog::exception(
            __FILE__, __LINE__, "QuintelUtils::QuintelUtils", "there's already an instance of QuintelUtils");
    }
    everCreated = true;
    theInstance = this;
    setPrimaryScreen(QGuiApplication::primaryScreen());
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this, &QuintelUtils::clipboardDataChanged);
    }
    // setPrimaryScreen() does not read the geometry, so the first value is taken here. After a
    // later change of primary screen the geometry timer picks up the new value within about 500
    // ms.
    if (_primaryScreen != nullptr) {
        setVirtualScreenGeometry(_primaryScreen->virtualGeometry());
    }
    updateCursorPosition();
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &QuintelUtils::setPrimaryScreen);
    connect(&_geometryTimer, &QTimer::timeout, this, &QuintelUtils::updateVirtualGeometry);
    connect(&_cursorTimer, &QTimer::timeout, this, &QuintelUtils::updateCursorPosition);
    _cursorTimer.start(cursorPollMs);
    _geometryTimer.start(geometryPollMs);
}

QuintelUtils::~QuintelUtils()
{
    _cursorTimer.stop();
    _geometryTimer.stop();
    // The flag stays set (one per process, ever); only the pointer is no longer valid.
    theInstance = nullptr;
}

bool QuintelUtils::instanceCreated()
{
    return everCreated;
}

QuintelUtils* QuintelUtils::create(QQmlEngine* /*engine*/, QJSEngine* /*scriptEngine*/)
{
    try {
        return new QuintelUtils();
    } catch (const flog::exception& e) {
        flog::global_logger.error(__FILE__, __LINE__, "QuintelUtils::create") << e;
        return nullptr;
    }
}

QPoint QuintelUtils::cursorPos() const
{
    // Read live, so it can already be ahead of the last cursorPosChanged, which follows the 160 ms
    // poll.
    return QCursor::pos();
}

void QuintelUtils::setVirtualScreenGeometry(const QRect& rect)
{
    if (rect != _virtualScreenGeometry) {
        _virtualScreenGeometry = rect;
        emit virtualScreenGeometryChanged(rect);
    }
}

void QuintelUtils::setSafeAreaMargins(const QMargins& margins)
{
    if (margins != _safeAreaMargins) {
        _safeAreaMargins = margins;
        emit safeAreaMarginsChanged(margins);
    }
}

void QuintelUtils::writePrimaryScreen(QScreen* screen)
{
    if (screen != _primaryScreen) {
        _primaryScreen = screen;
        emit primaryScreenChanged(screen);
    }
}

void QuintelUtils::setThemeHasDarkBackground(bool dark)
{
    if (dark != _themeHasDarkBackground) {
        _themeHasDarkBackground = dark;
        emit themeHasDarkBackgroundChanged(dark);
    }
}

void QuintelUtils::setPrimaryScreen(QScreen* screen)
{
    if (screen == _primaryScreen) {
        return;
    }
    if (_primaryScreen != nullptr) {
        disconnect(_primaryScreen, nullptr, this, nullptr);
    }
    _primaryScreen = screen;
    emit primaryScreenChanged(screen);
    if (screen != nullptr) {
        connect(screen, &QScreen::virtualGeometryChanged, this, &QuintelUtils::updateVirtualGeometry);
        // _primaryScreen is a raw pointer that the geometry timer dereferences, so it must be
        // cleared when the screen dies. The lambda only compares addresses, as the QScreen part is
        // already gone when destroyed is emitted.
        connect(screen, &QObject::destroyed, this, [this, screen] {
            if (_primaryScreen == screen) {
                _primaryScreen = nullptr;
            }
        });
    }
}

void QuintelUtils::updateVirtualGeometry()
{
    if (_primaryScreen != nullptr) {
        setVirtualScreenGeometry(_primaryScreen->virtualGeometry());
    }
}

void QuintelUtils::updateCursorPosition()
{
    const QPoint position = QCursor::pos();
    if (position != _cursorPosition) {
        _cursorPosition = position;
        emit cursorPosChanged();
    }
}

void QuintelUtils::updateSafeAreaMargins(QMargins margins)
{
    // Signals even when the margins are unchanged, unlike setSafeAreaMargins().
    _safeAreaMargins = margins;
    emit safeAreaMarginsChanged(margins);
}

void QuintelUtils::updateSafeAreaMargins(QQuickWindow* window)
{
    if (window == nullptr || window->handle() == nullptr) {
        return;
    }
    // Desktop windows on X11 have no safe-area insets.
    updateSafeAreaMargins(QMargins());
}

void QuintelUtils::copyToClipboard(QString text) const
{
    utils::copyToClipboard(text);
}

void QuintelUtils::convertClipboardHtmlToPlainText() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (data != nullptr && data->hasHtml()) {
        // setText() replaces every format on the clipboard, which drops the HTML. It also raises
        // dataChanged again, but the content then has no HTML, so a handler that calls this method
        // does not loop.
        clipboard->setText(clipboard->text(QClipboard::Clipboard), QClipboard::Clipboard);
    }
}

QString QuintelUtils::getOSInfo() const
{
    return QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture() + QLatin1Char(' ')
        + QSysInfo::kernelVersion();
}

QString QuintelUtils::monospaceFontFamily() const
{
    const QString generic = QStringLiteral("monospace");
    QFont font(generic);
    font.setStyleHint(QFont::TypeWriter);
    const QString family = QFontInfo(font).family();
    return family.isEmpty() ? generic : family;
}

QString QuintelUtils::getLanguageTag(QString lang) const
{
    return utils::localeLanguageTag(lang);
}

// With offset 10, a window at x = -8 on an area that starts at 0 is tested from x = 2 and passes
// on that side; at x = -11 it is tested from -1 and fails. A window that straddles two screens
// fails unless its overhang beyond one of them is within the offset.
bool QuintelUtils::areasContainGeometry(const QList<QRect>& areas, const QRect& geometry, int offset)
{
    if (geometry.width() == 0 && geometry.height() == 0) {
        return false;
    }
    // The rectangle shrunk by `offset` must lie within one work area: overlap alone would accept a
    // window that hangs almost wholly off the screens.
    const QRect shrunk = geometry.adjusted(offset, offset, -offset, -offset);
    for (const QRect& area : areas) {
        if (area.contains(shrunk)) {
            return true;
        }
    }
    return false;
}

bool QuintelUtils::virtualScreenContainsGeometry(QRect geometry, int offset) const
{
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens()) {
        areas.append(screen->availableGeometry());
    }
    return areasContainGeometry(areas, geometry, offset);
}

bool QuintelUtils::hasItemAsAncestor(QQuickItem* item, QQuickItem* deepChild)
{
    return item != nullptr && item->isAncestorOf(deepChild);
}

QString QuintelUtils::htmlToRawText(QString richText) const
{
    QTextDocument document;
    document.setHtml(richText);
    // toRawText() keeps the document's own characters, such as U+2029 between paragraphs and
    // non-breaking spaces, where toPlainText() would turn them into newlines and plain spaces.
    return document.toRawText();
}

QString QuintelUtils::compressStringWithBase64(QString string)
{
    // qCompress() puts the uncompressed length in four bytes before the zlib data, and
    // uncompressStringWithBase64() needs that prefix. Base64 is pure ASCII, so Latin-1 carries it
    // unchanged.
    return QString::fromLatin1(qCompress(string.toUtf8(), 9).toBase64());
}

QString QuintelUtils::uncompressStringWithBase64(QString string)
{
    // Damaged data makes qUncompress() return an empty array, so the result is an empty string and
    // not an error.
    return QString::fromUtf8(qUncompress(QByteArray::fromBase64(string.toUtf8())));
}

bool QuintelUtils::isMacOSVersionOrNewer(int /*majorVersion*/, int /*minorVersion*/)
{
    return false;
}

bool QuintelUtils::isOSVersionOrNewer(int majorVersion, int minorVersion)
{
    return utils::isOsVersionAtLeast(majorVersion, minorVersion, 0);
}

QVariantMap QuintelUtils::safeAreaMarginValues() const
{
    return { { QStringLiteral("top"), _safeAreaMargins.top() },
        { QStringLiteral("bottom"), _safeAreaMargins.bottom() },
        { QStringLiteral("left"), _safeAreaMargins.left() },
        { QStringLiteral("right"), _safeAreaMargins.right() } };
}

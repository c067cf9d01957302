/*
 * Turns Quick items into PNG files plus a text index, and reads those files back for checks.
 * save() crops an item out of a grab of its whole window, while pixel() and identical() load the
 * written files, so they test what is on disk. GallerySetup makes the writer available to QML once
 * the engine exists.
 */
#include "gallery_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

GalleryWriter::GalleryWriter(const QString& galleryName, const QString& buildDir, QObject* parent)
    : QObject(parent)
{
    const QString fromEnvironment = qEnvironmentVariable("KORVANTA_GALLERY_DIR");
    _folder.setPath(fromEnvironment.isEmpty()
            ? QDir(buildDir).filePath(QStringLiteral("gallery/") + galleryName)
            : fromEnvironment);
    if (_folder.exists())
        _folder.removeRecursively();
    _folder.mkpath(QStringLiteral("."));
}

QString GalleryWriter::pathOf(const QString& name) const
{
    return _folder.filePath(name + QStringLiteral(".png"));
}

bool GalleryWriter::save(QQuickItem* item, const QString& name, const QString& description)
{
    if (item == nullptr || item->window() == nullptr) {
        qWarning("gallery item %s has no window", qPrintable(name));
        return false;
    }
    QQuickWindow* window = item->window();
    const QImage whole = window->grabWindow();
    const qreal ratio = whole.devicePixelRatio();
    // Scene coordinates are logical, the grab is in device pixels: at ratio 2 an item at x 10, 100
    // wide, is cut from pixel 20, 200 wide.
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRect pixels(qRound(area.x() * ratio), qRound(area.y() * ratio), qRound(area.width() * ratio),
        qRound(area.height() * ratio));
    const QImage picture = whole.copy(pixels);
    const QString path = pathOf(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (picture.isNull() || !picture.save(path)) {
        qWarning("gallery picture %s could not be written", qPrintable(path));
        return false;
    }
    QFile list(_folder.filePath(QStringLiteral("gallery.txt")));
    if (list.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream(&list) << name << ".png: " << description << '\n';
    }
    return true;
}

QColor GalleryWriter::pixel(const QString& name, int x, int y) const
{
    // x and y count pixels of the saved file, so they include the device pixel ratio.
    const QImage image(pathOf(name));
    if (image.isNull() || !image.rect().contains(x, y))
        return {};
    return image.pixelColor(x, y);
}

bool GalleryWriter::identical(const QString& first, const QString& second) const
{
    const QImage a(pathOf(first));
    const QImage b(pathOf(second));
    // Images of different formats never compare equal, hence the common format. Checking the first
    // for null is enough: a missing second one differs from it.
    return !a.isNull()
        && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

GallerySetup::GallerySetup(const QString& galleryName, const QString& buildDir, QObject* parent)
    : QObject(parent)
    , _galleryName(galleryName)
    , _buildDir(buildDir)
{
}

void GallerySetup::qmlEngineAvailable(QQmlEngine* engine)
{
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The lambda holds copies of both strings, and the writer is made when QML first needs it.
    // Singletons must be added before this slot runs, as the list is read here.
    qmlRegisterSingletonType<GalleryWriter>(uri, 1, 0, "GalleryWriter",
        [name = _galleryName, dir = _buildDir](
            QQmlEngine*, QJSEngine*) -> QObject* { return new GalleryWriter(name, dir); });
    for (const std::function<void()>& registerSingleton : _singletons)
        registerSingleton();
}

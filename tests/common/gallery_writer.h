#pragma once

#include <QColor>
#include <QDir>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <functional>

class QQmlEngine;
class QQuickItem;

// Writes a gallery of PNG pictures for people to look at: the folder is emptied when the writer
// is made, each saved item becomes "<name>.png" (sub-folders allowed) and one line per file is
// added to gallery.txt. The folder is KORVANTA_GALLERY_DIR, or gallery/<gallery name> in the build
// tree. Registered as a QML singleton by the gallery programs.
class GalleryWriter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder CONSTANT)

public:
    GalleryWriter(const QString& galleryName, const QString& buildDir, QObject* parent = nullptr);

    QString folder() const { return _folder.absolutePath(); }

    // Grabs the item at full size from its window and saves it; false (with a warning) when the
    // item has no window or the picture cannot be written.
    Q_INVOKABLE bool save(QQuickItem* item, const QString& name, const QString& description);
    // A pixel of a saved picture, for probes; invalid when outside or missing.
    Q_INVOKABLE QColor pixel(const QString& name, int x, int y) const;
    // Whether two saved pictures are identical pixel for pixel.
    Q_INVOKABLE bool identical(const QString& first, const QString& second) const;

private:
    QString pathOf(const QString& name) const;

    QDir _folder;
};

// The Quick Test set-up object of a gallery program: on the QML engine it adds the resources'
// import path and registers, in the module KorvantaGallery 1.0, the gallery's GalleryWriter and
// then the singletons added with addSingleton(), in that order.
class GallerySetup : public QObject {
    Q_OBJECT

public:
    GallerySetup(const QString& galleryName, const QString& buildDir, QObject* parent = nullptr);

    // T, made with its default constructor, becomes the singleton `typeName` (a literal).
    template <typename T> void addSingleton(const char* typeName)
    {
        _singletons.append([typeName] {
            qmlRegisterSingletonType<T>(
                uri, 1, 0, typeName, [](QQmlEngine*, QJSEngine*) -> QObject* { return new T; });
        });
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine);

private:
    static constexpr const char* uri = "KorvantaGallery";

    QString _galleryName;
    QString _buildDir;
    QList<std::function<void()>> _singletons;
};

// The kit's gallery: a Quick Test program set up as the kit's runner (the client's application
// object, its modules and the component library) that starts its own Xvfb and draws with OpenGL on
// Mesa, so shadows and recoloured pictures render. It saves every page in each theme through
// GalleryWriter: the pages of tests/uikit/gallery/pages, the icons, the colour tokens and the
// pictures of the asset modules. Any QML warning fails it.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMetaProperty>
#include <QMutex>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>

#include "gallery_writer.h"
#include "qml_test_app.h"
#include "xvfb_server.h"

namespace {

QMutex warningsMutex;
QStringList& qmlWarnings()
{
    static QStringList warnings;
    return warnings;
}

QtMessageHandler previousHandler = nullptr;

// QML warnings name their document; they are collected and fail the run at its end.
void collectQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg
        && (message.contains(QLatin1String(".qml:")) || message.startsWith(QLatin1String("qml:")))) {
        QMutexLocker lock(&warningsMutex);
        qmlWarnings().append(message);
    }
    previousHandler(type, context, message);
}

const QString assetsRoot = QStringLiteral(":/qt/qml/Korvanta/Assets");

// The generated icon table and font: the asset module's resources, or the generated files of the
// build tree where the module does not carry them.
QString iconFile(const QString& name, const QString& buildTreePath)
{
    const QString resource = assetsRoot + QStringLiteral("/Icons/") + name;
    return QFile::exists(resource) ? resource : buildTreePath;
}

// What the gallery's documents enumerate: its pages, the icon table, a set's colour tokens and the
// asset modules' pictures.
class UIKitGallery : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList pages READ pages CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)

public:
    UIKitGallery()
    {
        QFile list(QStringLiteral(UIKIT_GALLERY_PAGES_FILE));
        if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
                if (!line.trimmed().isEmpty())
                    _pages.append(QUrl::fromLocalFile(line.trimmed()).toString());
            }
        } else {
            qWarning("the gallery's page list %s cannot be read", UIKIT_GALLERY_PAGES_FILE);
        }
        // The Style singleton loads the font from the asset module; the build tree's copy stands in
        // where the module does not carry it (the same family either way).
        const int font = QFontDatabase::addApplicationFont(
            iconFile(QStringLiteral("KorvantaIcons.ttf"), QStringLiteral(KORVANTA_ICON_FONT)));
        if (font >= 0 && !QFontDatabase::applicationFontFamilies(font).isEmpty())
            _iconFontFamily = QFontDatabase::applicationFontFamilies(font).constFirst();
    }

    QStringList pages() const { return _pages; }
    QString iconFontFamily() const { return _iconFontFamily; }

    // Every icon of the generated table in its order: { name, glyph }.
    Q_INVOKABLE QVariantList icons() const
    {
        QVariantList icons;
        QFile table(iconFile(QStringLiteral("Icons.qml"), QStringLiteral(KORVANTA_ICONS_QML)));
        if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qWarning("the icon table %s cannot be read", qPrintable(table.fileName()));
            return icons;
        }
        static const QRegularExpression row(
            QStringLiteral("property string (icon\\w+): \"\\\\u([0-9A-Fa-f]{4})\""));
        auto matches = row.globalMatch(QString::fromUtf8(table.readAll()));
        while (matches.hasNext()) {
            const auto match = matches.next();
            icons.append(QVariantMap { { QStringLiteral("name"), match.captured(1) },
                { QStringLiteral("glyph"), QString(QChar(match.captured(2).toUShort(nullptr, 16))) } });
        }
        return icons;
    }

    // The names of an object's properties that start with prefix, in declaration order.
    Q_INVOKABLE QStringList propertyNames(QObject* object, const QString& prefix) const
    {
        QStringList names;
        if (object == nullptr)
            return names;
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QString name = QString::fromLatin1(meta->property(i).name());
            if (name.startsWith(prefix))
                names.append(name);
        }
        return names;
    }

    // Every picture of the asset modules' resources (PNG, JPEG, SVG), as qrc URLs in path order.
    Q_INVOKABLE QStringList pictures() const
    {
        QStringList pictures;
        QDirIterator it(assetsRoot, { QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                        QStringLiteral("*.svg") },
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            pictures.append(QStringLiteral("qrc") + it.next());
        pictures.sort();
        return pictures;
    }

private:
    QStringList _pages;
    QString _iconFontFamily;
};

} // namespace

int main(int argc, char** argv)
{
    // The largest page (1600 × 1200) with its margin fits the screen.
    XvfbServer xvfb;
    xvfb.setScreens({ QSize(1920, 1280) });
    if (!xvfb.start()) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", qPrintable(xvfb.errorString()));
        return 2;
    }
    // xcb with OpenGL on Mesa, whatever the test wrapper set.
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("WAYLAND_DISPLAY");
    // Frames drawn on the main thread: with the threaded render loop, a window grab could meet
    // the test runner's own frame handling on the render thread, which crashed the program now
    // and then under load.
    qputenv("QSG_RENDER_LOOP", "basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    previousHandler = qInstallMessageHandler(collectQmlWarnings);
    GallerySetup setup(QStringLiteral("uikit"), QStringLiteral(KORVANTA_BUILD_DIR));
    setup.addSingleton<UIKitGallery>("UIKitGallery");
    const int result = qmltest::runWithApp(argc, argv, "uikit_gallery", QUICK_TEST_SOURCE_DIR, &setup);

    QMutexLocker lock(&warningsMutex);
    for (const QString& warning : qmlWarnings())
        std::fprintf(stderr, "QML warning: %s\n", qPrintable(warning));
    return result != 0 ? result : (qmlWarnings().isEmpty() ? 0 : 1);
}

#include "uikit_gallery.moc"

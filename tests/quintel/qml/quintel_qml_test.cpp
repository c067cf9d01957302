// The Quick Test runner of the component library, set up as the client sets up its engine: a
// QApplication, the library's static plugins, the resource import path, the client's types and
// the Qt types the library builds on (module Quintel 1.0, beside the library's own 254).

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include "qmltypes/register_all_types.h"
#include "registration/register_quintel_types.h"

Q_IMPORT_QML_PLUGIN(QuintelPlugin)
Q_IMPORT_QML_PLUGIN(Quintel_AnalyticsPlugin)
Q_IMPORT_QML_PLUGIN(Quintel_DatavisPlugin)

namespace {

// What the tests need beyond QML: the pointer, resources and window masks.
class QuintelTestHelper : public QObject {
    Q_OBJECT

public:
    ~QuintelTestHelper() override
    {
        for (const char* scheme : { "http", "https", "mailto", "file", "korvanta" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    Q_INVOKABLE void setCursorPos(int x, int y) { QCursor::setPos(x, y); }

    // The cursor shape that the window shows, as hover handlers and mouse areas set it.
    Q_INVOKABLE int windowCursorShape(QWindow* window) const
    {
        return window != nullptr ? int(window->cursor().shape()) : -1;
    }

    Q_INVOKABLE QString readResource(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A key event as the system sends it, auto-repetition included (Quick Test cannot send one).
    Q_INVOKABLE void sendKey(QQuickWindow* window, int key, bool press, bool autoRepeat) const
    {
        if (window == nullptr)
            return;
        QKeyEvent event(
            press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(window, &event);
    }

    // The URLs handed to Qt.openUrlExternally, in order; the runner registers this helper as the
    // desktop services' handler of the schemes the tests use, so nothing leaves the process.
    Q_INVOKABLE QStringList openedUrls() const { return _openedUrls; }
    Q_INVOKABLE void clearOpenedUrls() { _openedUrls.clear(); }

    Q_INVOKABLE qint64 resourceSize(const QString& path) const { return QFile(path).size(); }

    Q_INVOKABLE bool maskContains(QWindow* window, int x, int y) const
    {
        return window != nullptr && window->mask().contains(QPoint(x, y));
    }

public slots:
    void recordUrl(const QUrl& url) { _openedUrls.append(url.toString()); }

private:
    QStringList _openedUrls;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonType<QuintelTestHelper>(
            "QuintelTest", 1, 0, "QuintelTestHelper", [](QQmlEngine*, QJSEngine*) -> QObject* {
                auto* helper = new QuintelTestHelper;
                for (const char* scheme : { "http", "https", "mailto", "file", "korvanta" })
                    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), helper, "recordUrl");
                return helper;
            });
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    libvexo::registerAllTypes();
    registerQuintelTypes();
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "quintel", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "quintel_qml_test.moc"

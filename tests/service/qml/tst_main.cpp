#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "qmltypes/register_all_types.h"
#include "service/ref_counter.h"

// Registers the native types once and hands the documents a counter that native code owns, as
// the media objects own theirs.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { libvexo::registerAllTypes(); }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("nativeCounter"), new RefCounter(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(service_qml, Setup)

#include "tst_main.moc"

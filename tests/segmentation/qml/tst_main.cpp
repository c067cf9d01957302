#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "qmltypes/register_all_types.h"
#include "segmentation/ml_background_filter_settings_manager.h"
#include "segmentation/resources.h"

// Registers the client's native types once and offers the one settings manager to every test
// document as "settingsManager" (the client offers it as App.mlBackgroundFilterSettingsManager).
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        vexo::initResources();
        libvexo::registerAllTypes();
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("settingsManager"), &_manager);
    }

private:
    MLBackgroundFilterSettingsManager _manager;
};

QUICK_TEST_MAIN_WITH_SETUP(segmentation_qml, Setup)

#include "tst_main.moc"

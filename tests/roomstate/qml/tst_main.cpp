#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

#include "qmltypes/register_all_types.h"

// Registers the client's native types once, before the first test document is loaded.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { libvexo::registerAllTypes(); }
};

QUICK_TEST_MAIN_WITH_SETUP(roomstate_qml, Setup)

#include "tst_main.moc"

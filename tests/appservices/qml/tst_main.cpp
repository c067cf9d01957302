#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

#include "appservices/global_key_listener.h"
#include "qmltypes/register_all_types.h"

// Set up as the client: the native types registered once before the first test document is
// loaded, and the process's one global key listener.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        libvexo::registerAllTypes();
        _keys = std::make_unique<GlobalKeyListener>();
    }
    void cleanupTestCase() { _keys.reset(); }

private:
    std::unique_ptr<GlobalKeyListener> _keys;
};

QUICK_TEST_MAIN_WITH_SETUP(appservices_qml, Setup)

#include "tst_main.moc"

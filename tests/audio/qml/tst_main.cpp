#include <memory>

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "audio/audio_device_manager.h"
#include "audioengine/null_backend_control.h"
#include "qmltypes/register_all_types.h"
#include "shutdown/shutdown_handler.h"

// Registers the client's native types once, before the first test document is loaded, and gives
// the documents an audio device manager on the null engine with two test sounds
// (testAudioDeviceManager, testSoundA: 440 Hz, testSoundB: 880 Hz).
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        audioengine::testing::useNullBackend();
        libvexo::registerAllTypes();
        _handler = std::make_unique<ShutdownHandler>(nullptr);
        _manager = std::make_unique<AudioDeviceManager>(&_handler->registry());
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("testAudioDeviceManager"), _manager.get());
        engine->rootContext()->setContextProperty(
            QStringLiteral("testSoundA"), QStringLiteral(KORVANTA_TEST_SOUND_A));
        engine->rootContext()->setContextProperty(
            QStringLiteral("testSoundB"), QStringLiteral(KORVANTA_TEST_SOUND_B));
    }
    void cleanupTestCase()
    {
        _manager.reset();
        _handler.reset();
    }

private:
    std::unique_ptr<ShutdownHandler> _handler;
    std::unique_ptr<AudioDeviceManager> _manager;
};

QUICK_TEST_MAIN_WITH_SETUP(audio_qml, Setup)

#include "tst_main.moc"

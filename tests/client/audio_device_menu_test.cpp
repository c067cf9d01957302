// The stage's audio device menu on the real client with the PulseAudio back end on the harness's
// private server (private_pulse.h). In demo-room a right click on the microphone button opens the
// menu: it lists the plugged-in devices by tab, a choice reaches the audio device manager, and the
// speaker's test tone stops when the tab changes or the menu closes. Each CTest entry is one fresh
// start of the client (tests/client/CMakeLists.txt).

#include <QQuickItem>
#include <QString>
#include <QVariant>

#include "test_client.h"

namespace {

using testclient::pactl;

class AudioDeviceMenu : public ClientTest {
protected:
    void TearDown() override
    {
        for (const QString& module : _modules)
            pactl({ QStringLiteral("unload-module"), module });
        ClientTest::TearDown();
    }

    // A null sink (output) or a pipe source (input) with that description.
    void plug(bool output, const QString& id, const QString& description)
    {
        const QString kind = output ? QStringLiteral("sink") : QStringLiteral("source");
        QStringList arguments { QStringLiteral("load-module"),
            output ? QStringLiteral("module-null-sink") : QStringLiteral("module-pipe-source"),
            kind + QStringLiteral("_name=") + id,
            kind + QStringLiteral("_properties=\"device.description='") + description + QStringLiteral("'\"") };
        if (!output)
            arguments << QStringLiteral("file=") + qEnvironmentVariable("PULSE_RUNTIME_PATH") + QLatin1Char('/')
                    + id + QStringLiteral(".pipe")
                      << QStringLiteral("format=float32le") << QStringLiteral("rate=48000")
                      << QStringLiteral("channels=1");
        bool ok = false;
        const QString module = pactl(arguments, &ok);
        ASSERT_TRUE(ok && !module.isEmpty()) << "cannot load the null " << kind.toStdString() << " " << id.toStdString();
        _modules.append(module);
    }

    static bool shown(QQuickItem* item)
    {
        return item && item->isVisible() && item->width() > 0 && item->height() > 0;
    }

    static void collect(QQuickItem* root, const QString& objectName, QList<QQuickItem*>& found)
    {
        if (!root)
            return;
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == objectName)
                found.append(child);
            collect(child, objectName, found);
        }
    }

    QObject* menu()
    {
        QQuickItem* button = client.item(QStringLiteral("buttonMenuMicrophone"));
        return button ? button->property("deviceMenu").value<QObject*>() : nullptr;
    }

    // The menu's shown entries of that objectName, once those named `texts` are among them (the
    // harness's own devices and the system default entry come with them).
    QList<QQuickItem*> entries(const QString& objectName, const QStringList& texts)
    {
        QList<QQuickItem*> found;
        client.waitFor([&] {
            found.clear();
            QObject* m = menu();
            QList<QQuickItem*> all;
            collect(m ? m->property("menuItems").value<QQuickItem*>() : nullptr, objectName, all);
            for (QQuickItem* item : all) {
                if (shown(item))
                    found.append(item);
            }
            for (const QString& text : texts) {
                if (!named(found, text))
                    return false;
            }
            return true;
        });
        return found;
    }

    // The menu's tab and the texts of `items`, for a failure message.
    std::string describe(const QList<QQuickItem*>& items)
    {
        QObject* controller = menu() ? menu()->property("controller").value<QObject*>() : nullptr;
        QStringList texts;
        for (QQuickItem* item : items)
            texts << item->property("text").toString();
        return QStringLiteral("tab %1, entries: %2")
            .arg(controller ? controller->property("selectionMode").toInt() : -1)
            .arg(texts.join(QStringLiteral(", ")))
            .toStdString();
    }

    // Clicks a tab once the menu has stopped growing or shrinking (a new microphone brings its
    // level meter, a new tab its options), and waits until the menu shows that tab.
    ::testing::AssertionResult chooseTab(const QString& objectName, int mode)
    {
        QQuickItem* footer = client.item(QStringLiteral("footerAudioDeviceSelect"));
        if (!footer || !client.waitUntilStill(footer))
            return ::testing::AssertionFailure() << "the menu never came to rest";
        ::testing::AssertionResult clicked = client.clickWhenStill(objectName);
        if (!clicked)
            return clicked;
        QObject* controller = menu() ? menu()->property("controller").value<QObject*>() : nullptr;
        if (!controller || !client.waitFor([&] { return controller->property("selectionMode").toInt() == mode; }))
            return ::testing::AssertionFailure() << objectName.toStdString() << " did not open its tab";
        return ::testing::AssertionSuccess();
    }

    static QQuickItem* named(const QList<QQuickItem*>& items, const QString& text)
    {
        for (QQuickItem* item : items) {
            if (item->property("text").toString() == text)
                return item;
        }
        return nullptr;
    }

    void openMenuInDemoRoom()
    {
        ASSERT_TRUE(client.logInAsAda());
        ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
        ASSERT_TRUE(becomes(QStringLiteral("app.audio.hasAudioDevices")));
        QQuickItem* button = client.visibleItem(QStringLiteral("buttonMenuMicrophone"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(client.waitFor([&] { return button->property("deviceMenuOffered").toBool(); }));
        ASSERT_TRUE(client.clickWhenStill(button, QStringLiteral("microphone button"), Qt::RightButton));
        ASSERT_NE(menu(), nullptr);
        ASSERT_TRUE(client.waitFor([&] { return menu()->property("isOpen").toBool(); }));
    }

    QStringList _modules;
};

TEST_F(AudioDeviceMenu, TheMicrophoneButtonsMenuChoosesDevicesAndStopsTheTestTone)
{
    plug(true, QStringLiteral("demo_headset_out"), QStringLiteral("Speaker (Demo Headset)"));
    plug(false, QStringLiteral("demo_headset_in"), QStringLiteral("Microphone (Demo Headset)"));
    plug(true, QStringLiteral("desk_speaker"), QStringLiteral("Desk Speaker"));
    plug(false, QStringLiteral("desk_mic"), QStringLiteral("Desk Mic"));
    ASSERT_TRUE(becomes(QStringLiteral("app.audio.linkedAudioDevicesAvailable")));
    openMenuInDemoRoom();

    // With a headset present the menu opens on the headset tab, which lists every speaker; the
    // headset's one under the name of its microphone.
    QList<QQuickItem*> headsets
        = entries(QStringLiteral("audioDeviceEntryLinked"), { QStringLiteral("Microphone (Demo Headset)") });
    QQuickItem* headset = named(headsets, QStringLiteral("Microphone (Demo Headset)"));
    ASSERT_NE(headset, nullptr);
    EXPECT_EQ(headset->property("description").toString(), QStringLiteral("Speaker (Demo Headset)"));
    EXPECT_TRUE(client.visibleItem(QStringLiteral("tabAudioDeviceLinked")) != nullptr);

    // The microphones: choosing one makes it the input.
    ASSERT_TRUE(chooseTab(QStringLiteral("tabAudioDeviceMicrophone"), 1));
    QList<QQuickItem*> microphones = entries(QStringLiteral("audioDeviceEntryInput"),
        { QStringLiteral("Desk Mic"), QStringLiteral("Microphone (Demo Headset)") });
    QQuickItem* deskMic = named(microphones, QStringLiteral("Desk Mic"));
    ASSERT_NE(deskMic, nullptr);
    ASSERT_TRUE(client.clickWhenStill(deskMic, QStringLiteral("Desk Mic")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.inputDevice.id === 'desk_mic'")));
    EXPECT_TRUE(client.waitFor([&] { return deskMic->property("checked").toBool(); }));
    EXPECT_TRUE(menu()->property("isOpen").toBool());

    // The speakers: choosing one makes it the output; the test tone stops on a tab change.
    ASSERT_TRUE(chooseTab(QStringLiteral("tabAudioDeviceSpeaker"), 2));
    QList<QQuickItem*> speakers = entries(QStringLiteral("audioDeviceEntryOutput"),
        { QStringLiteral("Desk Speaker"), QStringLiteral("Speaker (Demo Headset)") });
    QQuickItem* deskSpeaker = named(speakers, QStringLiteral("Desk Speaker"));
    ASSERT_NE(deskSpeaker, nullptr) << describe(speakers);
    ASSERT_TRUE(client.clickWhenStill(deskSpeaker, QStringLiteral("Desk Speaker")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.outputDevice.id === 'desk_speaker'")));
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("listItemPlayTestSound")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.playTestSound")));
    ASSERT_TRUE(chooseTab(QStringLiteral("tabAudioDeviceMicrophone"), 1));
    EXPECT_TRUE(becomes(QStringLiteral("!App.audioDeviceManager.playTestSound")));

    // Closing the menu stops it too.
    ASSERT_TRUE(chooseTab(QStringLiteral("tabAudioDeviceSpeaker"), 2));
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("listItemPlayTestSound")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.playTestSound")));
    client.keyClick(Qt::Key_Escape);
    EXPECT_TRUE(client.waitFor([&] { return !menu()->property("isOpen").toBool(); }));
    EXPECT_TRUE(becomes(QStringLiteral("!App.audioDeviceManager.playTestSound")));
}

} // namespace

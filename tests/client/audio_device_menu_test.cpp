// The audio device menu on the real client with the PulseAudio back end on the harness's private
// server (private_pulse.h), opened from the quick setup's audio select and from the stage's
// microphone button: it lists the server's devices by tab, a choice reaches the audio device
// manager, a tab the user picked stays while the server's devices are enumerated anew, and with
// speakers alone it opens on the speaker tab. Each CTest entry is one fresh start of the client
// (tests/client/CMakeLists.txt).

#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "app.h"
#include "pulse_plugs.h"
#include "test_client.h"

namespace {

using testclient::pactl;

const QString joinLink = QStringLiteral("korvanta://cmd/joinRoom?companyId=demo-company&roomId=demo-room");

// The menu's tabs (UIControllerAudioDeviceSelect.Mode).
enum Mode { Linked = 0, Microphone = 1, Speaker = 2 };

class AudioDeviceMenu : public ClientTest {
protected:
    void TearDown() override
    {
        _plugs.unplugAll(); // while the test's QML warnings are still its own
        ClientTest::TearDown();
    }

    // Unloads the module of the server's standard set whose arguments name `name`.
    void unplugStandard(const QString& name)
    {
        bool ok = false;
        const QString listed = pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules") }, &ok);
        ASSERT_TRUE(ok) << "pactl cannot list the modules";
        for (const QString& line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.contains(name))
                continue;
            const QString index = line.section(QLatin1Char('\t'), 0, 0).trimmed();
            pactl({ QStringLiteral("unload-module"), index }, &ok);
            ASSERT_TRUE(ok) << "cannot unload module " << index.toStdString();
            return;
        }
        FAIL() << "no module names " << name.toStdString();
    }

    ::testing::AssertionResult becomes(const QString& expression)
    {
        if (client.waitForEval(expression))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never became true: " << expression.toStdString();
    }

    static QObject* object(QObject* owner, const char* name)
    {
        return owner ? owner->property(name).value<QObject*>() : nullptr;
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

    static QString deviceId(QQuickItem* entry)
    {
        QObject* device = object(entry, "audioDevice");
        return device ? device->property("id").toString() : QString();
    }

    // The ids of the menu's shown entries of that kind (audioDeviceEntryInput, ...Output,
    // ...Linked), in their order.
    static QStringList entryIds(QObject* menu, const QString& objectName)
    {
        QList<QQuickItem*> found;
        collect(qobject_cast<QQuickItem*>(object(menu, "menuItems")), objectName, found);
        QStringList ids;
        for (QQuickItem* entry : found) {
            if (entry->isVisible() && entry->height() > 0)
                ids.append(deviceId(entry));
        }
        return ids;
    }

    static int mode(QObject* menu) { return object(menu, "controller")->property("selectionMode").toInt(); }

    // Waits for the menu to be open with that tab.
    ::testing::AssertionResult openOn(QObject* menu, int expected)
    {
        if (!menu)
            return ::testing::AssertionFailure() << "no menu";
        if (!client.waitFor([&] { return menu->property("isOpen").toBool() && mode(menu) == expected; }))
            return ::testing::AssertionFailure()
                << "open " << menu->property("isOpen").toBool() << ", tab " << mode(menu) << " not " << expected;
        return ::testing::AssertionSuccess();
    }

    // Clicks the entry of that kind for the device once the list shows it and it stands still.
    ::testing::AssertionResult choose(QObject* menu, const QString& objectName, const QString& id)
    {
        QQuickItem* target = nullptr;
        client.waitFor([&] {
            QList<QQuickItem*> found;
            collect(qobject_cast<QQuickItem*>(object(menu, "menuItems")), objectName, found);
            for (QQuickItem* entry : found) {
                if (entry->isVisible() && entry->height() > 0 && deviceId(entry) == id) {
                    target = entry;
                    return true;
                }
            }
            return false;
        });
        if (!target)
            return ::testing::AssertionFailure()
                << "no " << objectName.toStdString() << " for " << id.toStdString() << " among "
                << entryIds(menu, objectName).join(QLatin1Char(',')).toStdString();
        return client.clickWhenStill(target, objectName + QLatin1Char(' ') + id);
    }

    ::testing::AssertionResult clickTab(QObject* menu, const char* tab)
    {
        auto* button = qobject_cast<QQuickItem*>(object(object(menu, "headerItem"), tab));
        if (!button)
            return ::testing::AssertionFailure() << "no tab " << tab;
        return client.clickWhenStill(button, QString::fromLatin1(tab));
    }

    // Logged in, and the quick setup of the demo room shown from a join link.
    ::testing::AssertionResult showQuickSetup()
    {
        return client.showQuickSetupAsAda(joinLink);
    }

    QQuickItem* audioSelect()
    {
        QQuickItem* select = client.visibleItem(QStringLiteral("quickSetupSelectAudioDevice"));
        if (!select) {
            QQuickItem* item = client.item(QStringLiteral("quickSetupSelectAudioDevice"));
            ADD_FAILURE() << "the audio select does not show: "
                          << (item ? QStringLiteral("visible %1, %2x%3").arg(item->isVisible()).arg(item->width()).arg(item->height())
                                   : QStringLiteral("missing")).toStdString();
        }
        return select;
    }

    static QString selectText(QQuickItem* select)
    {
        QObject* primary = object(select, "primaryText");
        QObject* secondary = object(select, "secondaryText");
        const QString first = primary ? primary->property("text").toString() : QString();
        const QString second = secondary ? secondary->property("text").toString() : QString();
        return second.isEmpty() ? first : first + QLatin1Char('|') + second;
    }

    // Opens the microphone tab and waits for it to list the server's pipe and the headset's
    // microphone.
    void openMicrophoneTab(QObject* menu)
    {
        ASSERT_TRUE(clickTab(menu, "tabBarButtonMicrophoneDevices"));
        ASSERT_TRUE(openOn(menu, Microphone));
        EXPECT_TRUE(client.waitFor([&] {
            const QStringList ids = entryIds(menu, QStringLiteral("audioDeviceEntryInput"));
            return ids.contains(QStringLiteral("korvanta_pipe")) && ids.contains(QStringLiteral("demo_headset_in"));
        })) << entryIds(menu, QStringLiteral("audioDeviceEntryInput")).join(QLatin1Char(',')).toStdString();
    }

    PulsePlugs _plugs;
};

// The quick setup's select: the headset tab first, the headset chosen as one; the microphone and
// speaker tabs list the server's devices and their choices reach the manager; the speaker tab stays
// while a newly plugged speaker makes the server enumerate anew, and the new speaker can be chosen.
TEST_F(AudioDeviceMenu, QuickSetupSelectListsTheDevicesAndChoicesReachTheManager)
{
    _plugs.plug(PulsePlugs::Output, "demo_headset_out", "Speaker (Demo Headset)");
    _plugs.plug(PulsePlugs::Input, "demo_headset_in", "Microphone (Demo Headset)");
    ASSERT_TRUE(becomes(QStringLiteral("app.audio.linkedAudioDevicesAvailable")));
    ASSERT_TRUE(showQuickSetup());

    QQuickItem* select = audioSelect();
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->isEnabled());
    QObject* menu = object(select, "deviceMenu");
    ASSERT_TRUE(client.clickWhenStill(select, QStringLiteral("audio select")));
    ASSERT_TRUE(openOn(menu, Linked));
    EXPECT_TRUE(select->property("displayFocus").toBool()) << "the open menu frames the select";

    // The headset as one: speaker and microphone together, the select naming the headset.
    ASSERT_TRUE(choose(menu, QStringLiteral("audioDeviceEntryLinked"), QStringLiteral("demo_headset_out")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.outputDevice.id === 'demo_headset_out'")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.inputDevice.id === 'demo_headset_in'")));
    EXPECT_TRUE(client.waitFor([&] { return selectText(select) == QStringLiteral("Demo Headset"); }))
        << selectText(select).toStdString();
    EXPECT_TRUE(menu->property("isOpen").toBool()) << "a choice leaves the menu open";

    // The microphones: the server's two sources; the pipe chosen, the select shows two lines.
    ASSERT_NO_FATAL_FAILURE(openMicrophoneTab(menu));
    ASSERT_TRUE(choose(menu, QStringLiteral("audioDeviceEntryInput"), QStringLiteral("korvanta_pipe")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.inputDevice.id === 'korvanta_pipe'")));
    EXPECT_TRUE(client.waitFor([&] {
        return selectText(select) == QStringLiteral("Microphone (Korvanta_Pipe)|Speaker (Demo Headset)");
    })) << selectText(select).toStdString();

    // The speakers; a speaker plugged in now joins the list without moving the user off the tab.
    ASSERT_TRUE(clickTab(menu, "tabBarButtonSpeakerDevices"));
    ASSERT_TRUE(openOn(menu, Speaker));
    EXPECT_TRUE(client.waitFor([&] {
        const QStringList ids = entryIds(menu, QStringLiteral("audioDeviceEntryOutput"));
        return ids.contains(QStringLiteral("korvanta_a")) && ids.contains(QStringLiteral("korvanta_b"))
            && ids.contains(QStringLiteral("demo_headset_out"));
    })) << entryIds(menu, QStringLiteral("audioDeviceEntryOutput")).join(QLatin1Char(',')).toStdString();
    _plugs.plug(PulsePlugs::Output, "late_speaker", "Late Speaker");
    EXPECT_TRUE(client.waitFor([&] {
        return entryIds(menu, QStringLiteral("audioDeviceEntryOutput")).contains(QStringLiteral("late_speaker"));
    })) << entryIds(menu, QStringLiteral("audioDeviceEntryOutput")).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(mode(menu), Speaker);
    EXPECT_TRUE(object(object(menu, "headerItem"), "tabBarButtonSpeakerDevices")->property("checked").toBool());
    ASSERT_TRUE(choose(menu, QStringLiteral("audioDeviceEntryOutput"), QStringLiteral("late_speaker")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.outputDevice.id === 'late_speaker'")));
    EXPECT_EQ(mode(menu), Speaker);
}

// The stage's microphone button: a right click opens the menu on the headset tab; the microphone
// tab lists the server's sources and a choice there becomes the input.
TEST_F(AudioDeviceMenu, MicrophoneButtonMenuListsTheDevicesAndAChoiceReachesTheManager)
{
    _plugs.plug(PulsePlugs::Output, "demo_headset_out", "Speaker (Demo Headset)");
    _plugs.plug(PulsePlugs::Input, "demo_headset_in", "Microphone (Demo Headset)");
    ASSERT_TRUE(becomes(QStringLiteral("app.audio.linkedAudioDevicesAvailable")));
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));

    QQuickItem* microphone = client.visibleItem(QStringLiteral("buttonMenuMicrophone"));
    ASSERT_NE(microphone, nullptr);
    ASSERT_TRUE(becomes(QStringLiteral("app.audio.hasAudioDevices")));
    QObject* menu = object(microphone, "deviceMenu");
    ASSERT_TRUE(client.clickWhenStill(microphone, QStringLiteral("microphone button"), Qt::RightButton));
    ASSERT_TRUE(openOn(menu, Linked));
    EXPECT_TRUE(client.waitFor([&] {
        return entryIds(menu, QStringLiteral("audioDeviceEntryLinked")).contains(QStringLiteral("demo_headset_out"));
    })) << entryIds(menu, QStringLiteral("audioDeviceEntryLinked")).join(QLatin1Char(',')).toStdString();

    ASSERT_NO_FATAL_FAILURE(openMicrophoneTab(menu));
    ASSERT_TRUE(choose(menu, QStringLiteral("audioDeviceEntryInput"), QStringLiteral("demo_headset_in")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.inputDevice.id === 'demo_headset_in'")));
    EXPECT_TRUE(menu->property("isOpen").toBool()) << "a choice leaves the menu open";
}

// Speakers alone (the server's source unloaded): the quick setup's select opens the menu on the
// speaker tab with its title in place of the tabs and the note about the missing microphone, and a
// speaker chosen there becomes the output.
TEST_F(AudioDeviceMenu, OnlySpeakersOpenTheMenuOnTheSpeakerTab)
{
    // The server keeps its sinks and their monitors; without a source the capture "Default" goes
    // from the input list too.
    unplugStandard(QStringLiteral("source_name=korvanta_pipe"));
    ASSERT_TRUE(becomes(QStringLiteral("app.audio.hasOutputDevicesOnly")))
        << client.eval(QStringLiteral("(function () { const m = app.audio.inputDeviceProxyModel; const r = [];"
               " for (let i = 0; i < m.rowCount(); ++i) { const d = m.data(m.index(i, 0)); r.push(d ? d.id + '/' + d.isDefault : String(d)) }"
               " return m.size + ':' + r.join(',') })()")).toString().toStdString();
    ASSERT_TRUE(showQuickSetup());

    QQuickItem* select = audioSelect();
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(client.waitFor([&] {
        return selectText(select).startsWith(QStringLiteral("No microphone connected|Speaker ("));
    })) << selectText(select).toStdString();
    QObject* menu = object(select, "deviceMenu");
    ASSERT_TRUE(client.clickWhenStill(select, QStringLiteral("audio select")));
    ASSERT_TRUE(openOn(menu, Speaker));

    QObject* header = object(menu, "headerItem");
    QObject* title = object(header, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->property("visible").toBool());
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Select a speaker"));
    EXPECT_FALSE(object(header, "tabBar")->property("visible").toBool());
    QObject* missing = object(object(object(menu, "footerItem"), "messageFeed"), "missingDeviceMessage");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->property("visible").toBool());
    EXPECT_EQ(object(missing, "label")->property("text").toString(),
        QStringLiteral("Connect a microphone if you want to be able to speak in the conference room."));

    EXPECT_TRUE(client.waitFor([&] {
        const QStringList ids = entryIds(menu, QStringLiteral("audioDeviceEntryOutput"));
        return ids.contains(QStringLiteral("korvanta_a")) && ids.contains(QStringLiteral("korvanta_b"));
    })) << entryIds(menu, QStringLiteral("audioDeviceEntryOutput")).join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(entryIds(menu, QStringLiteral("audioDeviceEntryInput")).isEmpty());
    ASSERT_TRUE(choose(menu, QStringLiteral("audioDeviceEntryOutput"), QStringLiteral("korvanta_b")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.outputDevice.id === 'korvanta_b'")));
    EXPECT_TRUE(client.waitFor([&] {
        return selectText(select) == QStringLiteral("No microphone connected|Speaker (Korvanta_B)");
    })) << selectText(select).toStdString();
}

} // namespace

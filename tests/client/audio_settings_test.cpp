// The audio page of the quick settings on the real client with the PulseAudio back end on the
// harness's private server (private_pulse.h), with a headset plugged in as a null sink and a pipe
// source named like the two halves of a real one: the accordions list the devices and the headset,
// a choice made in them reaches the audio device manager, and the speaker's test tone plays until
// its accordion closes. Each CTest entry is one fresh start of the client
// (tests/client/CMakeLists.txt).

#include <QElapsedTimer>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include "pulse_plugs.h"
#include "test_client.h"

namespace {

class AudioSettings : public ClientTest {
protected:
    void TearDown() override
    {
        _plugs.unplugAll(); // while the test's QML warnings are still its own
        ClientTest::TearDown();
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

    QQuickItem* overlay() { return client.item(QStringLiteral("overlaySidebarSettings")); }

    // The item of the overlay with that objectName whose text is `text` (any text when empty),
    // once it is shown.
    QQuickItem* inOverlay(const QString& objectName, const QString& text = {})
    {
        QQuickItem* target = nullptr;
        client.waitFor([&] {
            QList<QQuickItem*> found;
            collect(overlay(), objectName, found);
            for (QQuickItem* item : found) {
                if (shown(item) && (text.isEmpty() || item->property("text").toString() == text)) {
                    target = item;
                    return true;
                }
            }
            return false;
        });
        return target;
    }

    // The pages have stopped sliding and the accordions growing or shrinking.
    bool atRest()
    {
        return client.waitForEval(QStringLiteral(
            "(function () { const o = app.appStateViews.settingsOverlay; const s = o.panel.stackView; "
            "return o.isOpen && o.panel.closedPct === 0 && s !== null && s.isAnimationFinished })()"));
    }

    // The accordion's title row, which opens and closes it.
    static QQuickItem* title(QQuickItem* accordion)
    {
        return accordion ? accordion->property("titleListItem").value<QQuickItem*>() : nullptr;
    }

    // Clicks an item (of `accordion` when given) once it shows and it and the accordion have kept
    // their place and size for a quarter of a second of frames: an accordion grows and shrinks on
    // the frame clock, and the list scrolls to follow the one being opened.
    ::testing::AssertionResult clickSettled(QQuickItem* item, QQuickItem* accordion = nullptr)
    {
        if (!item)
            return ::testing::AssertionFailure() << "no such item";
        QPointF last(-1e9, -1e9);
        qreal lastHeight = -1;
        QElapsedTimer unchanged;
        unchanged.start();
        const bool settled = client.waitFor([&] {
            const QPointF at = item->mapToScene(QPointF(0, 0));
            const qreal height = accordion ? accordion->height() : item->height();
            if (at != last || height != lastHeight) {
                last = at;
                lastHeight = height;
                unchanged.restart();
            }
            const bool inside = !accordion
                || item->mapToItem(accordion, QPointF(0, item->height())).y() <= accordion->height();
            return shown(item) && inside && unchanged.elapsed() >= 250;
        });
        if (!settled)
            return ::testing::AssertionFailure() << item->objectName().toStdString() << " never came to rest";
        client.click(item);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult becomes(const QString& expression)
    {
        if (client.waitForEval(expression))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never became true: " << expression.toStdString();
    }

    void openAudioPage()
    {
        ASSERT_TRUE(client.waitForViewState(AppState::Login));
        ASSERT_TRUE(client.clickWhenShown(QStringLiteral("appStateViewSettingsButton")));
        ASSERT_TRUE(atRest());
        QQuickItem* entry = inOverlay(QStringLiteral("listItemEnterSubviewAudioSettings"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(clickSettled(entry));
        ASSERT_NE(inOverlay(QStringLiteral("listSubViewAudioSettings")), nullptr);
        ASSERT_TRUE(atRest());
    }

    PulsePlugs _plugs;
};

TEST_F(AudioSettings, DeviceListsAndHeadsetReachTheManagerAndTheTestToneStopsWithItsAccordion)
{
    _plugs.plug(PulsePlugs::Output, "demo_headset_out", "Speaker (Demo Headset)");
    _plugs.plug(PulsePlugs::Input, "demo_headset_in", "Microphone (Demo Headset)");
    ASSERT_TRUE(becomes(QStringLiteral("app.audio.linkedAudioDevicesAvailable")));
    openAudioPage();

    // The microphones: the headset's microphone among them; choosing it makes it the input.
    QQuickItem* microphone = inOverlay(QStringLiteral("listItemAccordionMicrophone"));
    ASSERT_NE(microphone, nullptr);
    EXPECT_EQ(microphone->property("text").toString(), QStringLiteral("Microphone"));
    ASSERT_TRUE(clickSettled(title(microphone)));
    QQuickItem* headsetMicrophone
        = inOverlay(QStringLiteral("listItemMicrophoneDevice"), QStringLiteral("Microphone (Demo Headset)"));
    ASSERT_TRUE(clickSettled(headsetMicrophone, microphone));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.inputDevice.id === 'demo_headset_in'")));
    EXPECT_TRUE(client.waitFor([&] {
        return microphone->property("description").toString() == QStringLiteral("Microphone (Demo Headset)");
    }));
    EXPECT_TRUE(headsetMicrophone->property("checked").toBool());
    ASSERT_TRUE(clickSettled(title(microphone)));

    // The headset: not chosen yet (the speaker is another), then chosen as one, which sets the
    // speaker and its microphone together.
    QQuickItem* headset = inOverlay(QStringLiteral("listItemAccordionHeadset"));
    ASSERT_NE(headset, nullptr);
    EXPECT_EQ(headset->property("text").toString(), QStringLiteral("Headset"));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.outputDevice.id !== 'demo_headset_out'")));
    EXPECT_EQ(headset->property("description").toString(), QStringLiteral("No headset selected"));
    ASSERT_TRUE(clickSettled(title(headset)));
    QQuickItem* headsetRow
        = inOverlay(QStringLiteral("listItemAccordionLinkedAudioDevice"), QStringLiteral("Microphone (Demo Headset)"));
    ASSERT_NE(headsetRow, nullptr);
    EXPECT_EQ(headsetRow->property("description").toString(), QStringLiteral("Speaker (Demo Headset)"));
    EXPECT_NE(inOverlay(QStringLiteral("listItemCustomSetup")), nullptr);
    ASSERT_TRUE(clickSettled(headsetRow, headset));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.outputDevice.id === 'demo_headset_out'")));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.inputDevice.id === 'demo_headset_in'")));
    EXPECT_TRUE(client.waitFor([&] {
        return headset->property("description").toString() == QStringLiteral("Demo Headset")
            && headsetRow->property("checked").toBool();
    }));
    ASSERT_TRUE(clickSettled(title(headset)));

    // The speakers: the headset's speaker is the current one; its test tone plays until the
    // accordion closes.
    QQuickItem* speaker = inOverlay(QStringLiteral("listItemAccordionSpeaker"));
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->property("description").toString(), QStringLiteral("Speaker (Demo Headset)"));
    ASSERT_TRUE(clickSettled(title(speaker)));
    QQuickItem* speakerRow
        = inOverlay(QStringLiteral("listItemSpeakerDevice"), QStringLiteral("Speaker (Demo Headset)"));
    ASSERT_NE(speakerRow, nullptr);
    EXPECT_TRUE(speakerRow->property("checked").toBool());
    QQuickItem* testTone = inOverlay(QStringLiteral("listItemPlayTestSound"));
    ASSERT_TRUE(clickSettled(testTone, speaker));
    EXPECT_TRUE(becomes(QStringLiteral("App.audioDeviceManager.playTestSound")));
    EXPECT_TRUE(client.waitFor([&] { return testTone->property("text").toString() == QStringLiteral("Stop test tone"); }));
    ASSERT_TRUE(clickSettled(title(speaker)));
    EXPECT_TRUE(becomes(QStringLiteral("!App.audioDeviceManager.playTestSound")));
}

} // namespace

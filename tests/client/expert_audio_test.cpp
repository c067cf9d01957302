// The advanced audio page of the quick settings on the real client with the PulseAudio back end
// on the harness's private server: it opens from the audio page with its diagnostics gauges, its
// "Set default values" restores the current devices' settings and tells so in a snackbar, the
// push-to-talk field records real key presses from XTest, and the optimisation wizard over a
// silent microphone retries once and then gives up.

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include "base/x11_wrapper.h"

#include <X11/keysym.h>

#include "app_core/app_core.h"
#include "test_client.h"

namespace {

// The diagnostics accordion is a developer feature.
class ExpertAudioStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (testclient::runsSuite("ExpertAudio"))
            AppCore::setDevModeOptionForTesting(true);
    }
};

[[maybe_unused]] ::testing::Environment* const expertAudioStart
    = ::testing::AddGlobalTestEnvironment(new ExpertAudioStart);

// Real key presses through XTest, seen by the client's desktop-wide key listener.
class Keyboard {
public:
    explicit Keyboard(Display* display)
        : _display(display)
    {
    }
    void key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(_display, XKeysymToKeycode(_display, sym), down ? x11::True : x11::False, CurrentTime);
        XFlush(_display);
    }
    void tap(KeySym sym)
    {
        key(sym, true);
        key(sym, false);
    }

private:
    Display* _display;
};

class ExpertAudio : public ClientTest {
protected:
    ::testing::AssertionResult becomes(const QString& expression, int timeoutMs = testclient::defaultTimeoutMs)
    {
        if (client.waitForEval(expression, timeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never became true: " << expression.toStdString();
    }

    bool atRest(int depth)
    {
        return client.waitForEval(
            QStringLiteral("(function () { const o = app.appStateViews.settingsOverlay; const s = o.panel.stackView; "
                           "return o.isOpen && o.panel.closedPct === 0 && s !== null && s.isAnimationFinished "
                           "&& s.currentIndex === %1 })()")
                .arg(depth));
    }

    // Clicks the item once it shows and has kept its place for a moment (pages slide, accordions
    // grow on the frame clock).
    ::testing::AssertionResult clickStill(const QString& objectName)
    {
        QQuickItem* item = client.visibleItem(objectName);
        if (!item)
            return ::testing::AssertionFailure() << objectName.toStdString() << " never showed";
        if (!client.waitUntilStill(item))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never came to rest";
        client.click(item);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult clickTitle(const QString& accordion)
    {
        QQuickItem* item = client.visibleItem(accordion);
        if (!item)
            return ::testing::AssertionFailure() << accordion.toStdString() << " never showed";
        auto* title = item->property("titleListItem").value<QQuickItem*>();
        if (!title || !client.waitUntilStill(title))
            return ::testing::AssertionFailure() << accordion.toStdString() << " has no title at rest";
        client.click(title);
        return ::testing::AssertionSuccess();
    }

    void openExpertPage()
    {
        ASSERT_TRUE(client.waitForViewState(AppState::Login));
        ASSERT_TRUE(client.clickWhenShown(QStringLiteral("appStateViewSettingsButton")));
        ASSERT_TRUE(clickStill(QStringLiteral("listItemEnterSubviewAudioSettings")));
        ASSERT_TRUE(atRest(1));
        ASSERT_TRUE(clickStill(QStringLiteral("listItemEnterExpertAudioSettings")));
        ASSERT_TRUE(atRest(2));
        ASSERT_NE(client.visibleItem(QStringLiteral("listSubViewExpertAudioSettings")), nullptr);
    }

    static QString keyList(std::initializer_list<int> keys)
    {
        QJsonArray array;
        for (int key : keys)
            array.append(key);
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
};

TEST_F(ExpertAudio, GaugesDefaultValuesAndPushToTalkKey)
{
    openExpertPage();

    // The diagnostics: the gauges and the graph show once the accordion opens.
    ASSERT_TRUE(clickTitle(QStringLiteral("listItemAccordionAudioDiagnostics")));
    EXPECT_NE(client.visibleItem(QStringLiteral("expertAudioGaugeCluster")), nullptr);
    EXPECT_NE(client.visibleItem(QStringLiteral("expertAudioLineGraphVAD")), nullptr);
    ASSERT_TRUE(clickTitle(QStringLiteral("listItemAccordionAudioDiagnostics")));

    // "Set default values" restores the microphone's and the speaker's settings.
    ASSERT_TRUE(becomes(QStringLiteral("app.settingsAudioInputDevice.loaded && app.settingsAudioOutputDevice.loaded")));
    const QString level = QStringLiteral("app.settingsAudioInputDevice.levelVAD.value");
    const QString echo = QStringLiteral("app.settingsAudioOutputDevice.enableAEC.value");
    const double defaultLevel = client.eval(QStringLiteral("app.settingsAudioInputDevice.levelVAD.defaultValue")).toDouble();
    const bool defaultEcho = client.eval(QStringLiteral("app.settingsAudioOutputDevice.enableAEC.defaultValue")).toBool();
    client.eval(level + QStringLiteral(" = 0.123"));
    client.eval(echo + QStringLiteral(" = ") + (defaultEcho ? QStringLiteral("false") : QStringLiteral("true")));
    ASSERT_TRUE(becomes(QStringLiteral("Math.abs(%1 - 0.123) < 1e-6").arg(level)));
    ASSERT_TRUE(clickStill(QStringLiteral("buttonLoadDefaultAudioSettings")));
    EXPECT_TRUE(becomes(QStringLiteral("Math.abs(%1 - %2) < 1e-6").arg(level).arg(defaultLevel)));
    EXPECT_TRUE(becomes(QStringLiteral("%1 === %2").arg(echo, defaultEcho ? QStringLiteral("true") : QStringLiteral("false"))));
    QQuickItem* snackbar = client.visibleItem(QStringLiteral("snackbarNotificationManager"));
    ASSERT_NE(snackbar, nullptr);
    EXPECT_TRUE(client.waitFor([&] {
        return snackbar->property("notification").value<QObject*>()
            && snackbar->property("notification").value<QObject*>()->property("title").toString()
            == QStringLiteral("The default settings have been restored for the current audio devices.");
    }));

    // Push-to-talk on: the key field shows the stored keys.
    const QString stored = QStringLiteral("JSON.stringify(app.settings.pushToTalkKeys.value)");
    const QString initial = client.eval(stored).toString();
    ASSERT_TRUE(clickStill(QStringLiteral("listItemSwitchPushToTalk")));
    ASSERT_TRUE(becomes(QStringLiteral("app.settings.pushToTalk.value === true")));
    // Looked up each time: the field's items may be made anew while the page lays out.
    const auto fieldText = [&] {
        QQuickItem* text = client.visibleItem(QStringLiteral("pttKeyRecorderText"), 1000);
        return text ? text->property("text").toString() : QString();
    };
    ASSERT_NE(client.visibleItem(QStringLiteral("pttKeyRecorderText")), nullptr);
    const QString helper = QStringLiteral("app.pttKeyRecorderHelper");
    EXPECT_EQ(fieldText(),
        client.eval(helper + QStringLiteral(".keyList2String(app.settings.pushToTalkKeys.value)")).toString());

    auto* display = static_cast<Display*>(client.x().display());
    Keyboard keyboard(display);

    // Ctrl, Shift, Shift released: "Ctrl + Shift", which Enter stores.
    ASSERT_TRUE(clickStill(QStringLiteral("pttKeyRecorderField")));
    ASSERT_TRUE(becomes(helper + QStringLiteral(".enabled")));
    EXPECT_NE(client.visibleItem(QStringLiteral("pttKeyRecorderWarning")), nullptr);
    keyboard.key(XK_Control_L, true);
    keyboard.key(XK_Shift_L, true);
    ASSERT_TRUE(becomes(helper + QStringLiteral(".pressedKeys.length === 2")));
    keyboard.key(XK_Shift_L, false);
    EXPECT_TRUE(client.waitFor([&] { return fieldText() == QStringLiteral("Ctrl + Shift"); }));
    keyboard.key(XK_Control_L, false);
    ASSERT_TRUE(becomes(helper + QStringLiteral(".pressedKeys.length === 0")));
    EXPECT_EQ(fieldText(), QStringLiteral("Ctrl + Shift"));
    keyboard.tap(XK_Return);
    EXPECT_TRUE(becomes(QStringLiteral("!%1.enabled").arg(helper)));
    EXPECT_EQ(client.eval(stored).toString(), keyList({ Qt::Key_Control, Qt::Key_Shift }));
    EXPECT_NE(client.eval(stored).toString(), initial);

    // Another combination, then Escape: the stored keys stay.
    ASSERT_TRUE(clickStill(QStringLiteral("pttKeyRecorderField")));
    ASSERT_TRUE(becomes(helper + QStringLiteral(".enabled")));
    keyboard.key(XK_Alt_L, true);
    ASSERT_TRUE(becomes(helper + QStringLiteral(".pressedKeys.length === 1")));
    keyboard.key(XK_Alt_L, false);
    ASSERT_TRUE(becomes(helper + QStringLiteral(".lastSequence.length === 1")));
    keyboard.tap(XK_Escape);
    EXPECT_TRUE(becomes(QStringLiteral("!%1.enabled").arg(helper)));
    EXPECT_EQ(client.eval(stored).toString(), keyList({ Qt::Key_Control, Qt::Key_Shift }));
}

// The private server's microphone is silent: the first analysis fails, the retry reads the second
// sentence and then the wizard reports that it cannot optimise; the stored level is untouched.
TEST_F(ExpertAudio, WizardWithASilentMicrophoneRetriesThenGivesUp)
{
    openExpertPage();
    ASSERT_TRUE(becomes(QStringLiteral("app.settingsAudioInputDevice.loaded")));
    const QString level = QStringLiteral("app.settingsAudioInputDevice.levelVAD.value");
    const double before = client.eval(level).toDouble();
    ASSERT_TRUE(clickTitle(QStringLiteral("listItemAccordionVoiceActivationSettings")));
    QQuickItem* wizard = client.visibleItem(QStringLiteral("listItemVadWizard"));
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(clickStill(QStringLiteral("buttonVadWizardRun")));
    ASSERT_TRUE(client.waitFor([&] { return wizard->property("running").toBool(); }));
    EXPECT_TRUE(client.waitFor([&] { return wizard->property("retryCount").toInt() == 1; }, 60000));
    EXPECT_TRUE(client.waitFor([&] { return wizard->property("finished").toBool(); }, 60000));
    EXPECT_FALSE(wizard->property("success").toBool());
    EXPECT_TRUE(wizard->property("feedbackText").toString().contains(QStringLiteral("Optimization not possible")));
    EXPECT_DOUBLE_EQ(client.eval(level).toDouble(), before);
}

} // namespace

// The render benchmark on the real client: a Shift-click on the version of the about item in the
// general settings opens the benchmark page; a run there takes the controls away while it samples
// and ends with the full report, no circles left and the run button back. In developer mode the
// same page holds the graphics settings: the frame-rate monitor shows at once without the restart
// notice, a render back end chosen there is checked and stored at once with the notice shown.

#include <algorithm>

#include <QQuickItem>
#include <QTest>

#include "app_core/app_core.h"
#include "test_client.h"

namespace {

class RenderBenchmark : public ClientTest {
protected:
    ::testing::AssertionResult becomes(const QString& expression)
    {
        if (client.waitForEval(expression))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never became true: " << expression.toStdString();
    }

    static bool shown(QQuickItem* item)
    {
        return item && item->isVisible() && item->width() > 0 && item->height() > 0 && item->opacity() > 0;
    }

    // The nearest flickable above the item scrolled so that the item stands inside its view.
    static void reveal(QQuickItem* item)
    {
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable"))
                continue;
            auto* content = up->property("contentItem").value<QQuickItem*>();
            if (!content)
                return;
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = std::max(0.0, up->property("contentHeight").toReal() - up->height());
            up->setProperty("contentY", std::clamp(top + item->height() - up->height() + 8, 0.0, most));
            return;
        }
    }

    // Whether the item's centre lies inside every clipping item above it: where a click lands on it.
    static bool centreInView(QQuickItem* item)
    {
        const QPointF centre(item->width() / 2, item->height() / 2);
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->clip())
                continue;
            const QPointF inUp = item->mapToItem(up, centre);
            if (inUp.x() < 0 || inUp.y() < 0 || inUp.x() > up->width() || inUp.y() > up->height())
                return false;
        }
        return true;
    }

    // The item shown (scrolled into view when needed) and, once it stands still, clicked.
    ::testing::AssertionResult clickRevealed(const QString& objectName,
                                             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QQuickItem* target = nullptr;
        if (!client.waitFor([&] {
                target = client.item(objectName);
                return target && target->isVisible() && target->width() > 0;
            }))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never showed";
        return clickRevealed(target, objectName, modifiers);
    }

    ::testing::AssertionResult clickRevealed(
        QQuickItem* target, const QString& what, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QString objectName = what;
        if (!target)
            return ::testing::AssertionFailure() << "no " << objectName.toStdString();
        // A list that lays itself out anew (an accordion growing) can scroll back after the item
        // was revealed: it is revealed again until it stands still with its centre in view.
        if (!client.waitFor([&] {
                if (!target->isVisible() || target->width() <= 0)
                    return false;
                reveal(target);
                if (!shown(target) || !centreInView(target))
                    return false;
                if (!client.waitUntilStill(target))
                    return false;
                return centreInView(target);
            }))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never stood still in view";
        QQuickWindow* window = target->window();
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, modifiers, centre);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult openGeneralSettings()
    {
        if (!client.waitForViewState(AppState::Login))
            return ::testing::AssertionFailure() << "no log-in view";
        if (auto clicked = client.clickWhenShown(QStringLiteral("appStateViewSettingsButton")); !clicked)
            return clicked;
        if (!client.waitForEval(QStringLiteral(
                "(function () { const o = app.appStateViews.settingsOverlay; const s = o.panel.stackView; "
                "return o.isOpen && o.panel.closedPct === 0 && s !== null && s.isAnimationFinished })()")))
            return ::testing::AssertionFailure() << "the overlay never came to rest";
        if (auto clicked = clickRevealed(QStringLiteral("listItemEnterSubViewGeneralSettings")); !clicked)
            return clicked;
        if (!client.waitForEval(QStringLiteral(
                "(function () { const s = app.appStateViews.settingsOverlay.panel.stackView; "
                "return s.currentIndex === 1 && s.isAnimationFinished })()")))
            return ::testing::AssertionFailure() << "the general page never came to rest";
        return ::testing::AssertionSuccess();
    }

    QVariant itemProperty(const QString& objectName, const char* name)
    {
        QQuickItem* item = client.item(objectName);
        return item ? item->property(name) : QVariant();
    }
};

// The graphics settings of the general page, in developer mode.
class GraphicsSettings : public RenderBenchmark {
protected:
    // Whether a frame-rate overlay shows above the main window's content.
    static bool fpsOverlayShown(QQuickItem* root)
    {
        if (!root)
            return false;
        for (QQuickItem* child : root->childItems()) {
            if (QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String("FPS_")))
                return shown(child);
            if (fpsOverlayShown(child))
                return true;
        }
        return false;
    }

    // The overlay layer, where the window puts it, is a child of the window's content item.
    bool fpsOverlayShown() { return fpsOverlayShown(client.window()->contentItem()); }

    bool checked(const QString& objectName) { return itemProperty(objectName, "checked").toBool(); }

    bool noticeShown() { return shown(client.item(QStringLiteral("graphicsSettingsRestartNotice"))); }
};

} // namespace

TEST_F(RenderBenchmark, AShiftClickOnTheVersionOpensTheBenchmarkAndARunEndsWithTheReport)
{
    ASSERT_TRUE(openGeneralSettings());

    // A plain look at the about item, then Shift on the version: the benchmark page, not a copy.
    ASSERT_TRUE(clickRevealed(QStringLiteral("listItemAboutKorvanta")));
    ASSERT_TRUE(clickRevealed(QStringLiteral("listItemAboutVersion"), Qt::ShiftModifier));
    ASSERT_TRUE(becomes(QStringLiteral(
        "(function () { const s = app.appStateViews.settingsOverlay.panel.stackView; "
        "return s.currentIndex === 2 && s.isAnimationFinished })()")))
        << client.eval(QStringLiteral("app.appStateViews.settingsOverlay.panel.stackView.currentIndex")).toInt();
    ASSERT_NE(client.visibleItem(QStringLiteral("listSubViewBenchmark")), nullptr);

    // The page fades in with its first circles; a click on it shows the controls.
    ASSERT_TRUE(client.waitFor([&] { return itemProperty(QStringLiteral("benchmarkPageArea"), "circleCount").toInt() == 9; }));
    ASSERT_TRUE(client.waitFor([&] { return itemProperty(QStringLiteral("benchmarkPageArea"), "opacity").toReal() == 1.0; }));
    EXPECT_FALSE(itemProperty(QStringLiteral("benchmarkPageArea"), "showControls").toBool());
    ASSERT_TRUE(clickRevealed(QStringLiteral("benchmarkPageArea")));
    ASSERT_TRUE(client.waitFor([&] { return itemProperty(QStringLiteral("benchmarkPageArea"), "showControls").toBool(); }));

    // Ten more circles; the counts show them.
    ASSERT_TRUE(clickRevealed(QStringLiteral("buttonBenchmarkAddCircles")));
    ASSERT_TRUE(client.waitFor([&] { return itemProperty(QStringLiteral("benchmarkPageArea"), "circleCount").toInt() == 19; }));
    EXPECT_EQ(itemProperty(QStringLiteral("benchmarkInstancesText"), "text").toString(), QStringLiteral("Instances: 20"));
    EXPECT_EQ(itemProperty(QStringLiteral("benchmarkAnimationsText"), "text").toString(), QStringLiteral("Animations: 60"));

    // A short run (the length is the runner's setting), started with circles on the page.
    client.item(QStringLiteral("benchmarkRunner"))->setProperty("duration", 3);
    ASSERT_TRUE(clickRevealed(QStringLiteral("buttonRunBenchmark")));
    ASSERT_TRUE(client.waitFor([&] { return itemProperty(QStringLiteral("benchmarkRunner"), "active").toBool(); }));
    // While it runs the page takes no input and shows the busy button.
    EXPECT_FALSE(itemProperty(QStringLiteral("benchmarkPageArea"), "enabled").toBool());
    EXPECT_TRUE(itemProperty(QStringLiteral("buttonBenchmarking"), "visible").toBool());
    EXPECT_FALSE(itemProperty(QStringLiteral("buttonRunBenchmark"), "visible").toBool());

    ASSERT_TRUE(client.waitFor([&] { return !itemProperty(QStringLiteral("benchmarkRunner"), "active").toBool(); },
                               120000));
    const QString results = itemProperty(QStringLiteral("benchmarkRunner"), "results").toString();
    const QStringList lines = results.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 30) << results.toStdString();
    const int score = itemProperty(QStringLiteral("benchmarkRunner"), "benchmarkScore").toInt();
    EXPECT_EQ(lines.at(1), QStringLiteral("Benchmark Score: %1/100").arg(score));
    EXPECT_GE(score, 0);
    EXPECT_LE(score, 100);
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("Sample Count: "))) << lines.at(3).toStdString();
    EXPECT_GT(lines.at(3).mid(14).toInt(), 0);
    const QString version = client.eval(QStringLiteral("App.appInfo.version")).toString();
    EXPECT_EQ(lines.at(20), QStringLiteral("AppInfo: ") + version);
    EXPECT_TRUE(lines.at(21).startsWith(QStringLiteral("RenderBackend: ")));
    EXPECT_EQ(lines.last(), QString(40, QLatin1Char('-')));

    // After the run: the report on the page, no circles, the run button back and no busy button.
    EXPECT_EQ(itemProperty(QStringLiteral("benchmarkResultsText"), "text").toString(), results);
    EXPECT_TRUE(itemProperty(QStringLiteral("benchmarkResultsText"), "visible").toBool());
    EXPECT_EQ(itemProperty(QStringLiteral("benchmarkPageArea"), "circleCount").toInt(), 0);
    EXPECT_DOUBLE_EQ(itemProperty(QStringLiteral("benchmarkRunner"), "progress").toReal(), 0.0);
    EXPECT_TRUE(itemProperty(QStringLiteral("benchmarkPageArea"), "enabled").toBool());
    EXPECT_TRUE(client.waitFor([&] { return itemProperty(QStringLiteral("buttonRunBenchmark"), "visible").toBool(); }));
    EXPECT_FALSE(itemProperty(QStringLiteral("buttonBenchmarking"), "visible").toBool());
}

// The frame-rate monitor applies at once and asks for no restart; a render back end, which takes
// effect at the next start, is checked and stored at once (the one stored before unchecked) and the
// restart notice shows, and stays.
TEST_F(GraphicsSettings, TheFpsMonitorShowsAtOnceAndABackEndChoiceShowsTheRestartNotice)
{
    ASSERT_TRUE(client.eval(QStringLiteral("App.devMode")).toBool());
    ASSERT_TRUE(openGeneralSettings());
    QQuickItem* accordion = client.item(QStringLiteral("listItemGraphicsSettings"));
    ASSERT_NE(accordion, nullptr);
    ASSERT_TRUE(clickRevealed(accordion->property("titleListItem").value<QQuickItem*>(),
        QStringLiteral("graphics settings title")));
    ASSERT_TRUE(client.waitFor([&] { return shown(client.item(QStringLiteral("graphicsFpsMonitor"))); }));
    EXPECT_FALSE(noticeShown());
    EXPECT_FALSE(fpsOverlayShown());
    ASSERT_FALSE(client.eval(QStringLiteral("app.settings.showFPSOverlay.value")).toBool());

    // The monitor: on at once, the overlay above the window, no notice; off again, the overlay gone.
    ASSERT_TRUE(clickRevealed(QStringLiteral("graphicsFpsMonitor")));
    EXPECT_TRUE(becomes(QStringLiteral("app.settings.showFPSOverlay.value === true")));
    EXPECT_TRUE(client.waitFor([&] { return checked(QStringLiteral("graphicsFpsMonitor")); }));
    EXPECT_TRUE(client.waitFor([&] { return fpsOverlayShown(); })) << "no frame-rate overlay";
    EXPECT_FALSE(noticeShown());
    ASSERT_TRUE(clickRevealed(QStringLiteral("graphicsFpsMonitor")));
    EXPECT_TRUE(becomes(QStringLiteral("app.settings.showFPSOverlay.value === false")));
    EXPECT_TRUE(client.waitFor([&] { return !fpsOverlayShown(); })) << "the frame-rate overlay stayed";
    EXPECT_FALSE(noticeShown());

    // A back end other than the stored one: checked at once, stored, and the notice shows.
    const QString stored = client.eval(QStringLiteral("App.renderBackend")).toString();
    const QString chosen
        = stored == QStringLiteral("vulkan") ? QStringLiteral("opengl") : QStringLiteral("vulkan");
    const QString storedItem = QStringLiteral("graphicsRenderBackend_")
        + (stored.isEmpty() ? QStringLiteral("automatic") : stored);
    const QString chosenItem = QStringLiteral("graphicsRenderBackend_") + chosen;
    EXPECT_TRUE(checked(storedItem)) << storedItem.toStdString();
    EXPECT_FALSE(checked(chosenItem));
    ASSERT_TRUE(clickRevealed(chosenItem));
    EXPECT_TRUE(client.waitFor([&] { return checked(chosenItem); }))
        << chosenItem.toStdString() << " not checked";
    EXPECT_FALSE(checked(storedItem));
    EXPECT_EQ(client.eval(QStringLiteral("App.renderBackend")).toString(), chosen);
    EXPECT_TRUE(client.waitFor([&] { return noticeShown(); })) << "no restart notice";
    QQuickItem* notice = client.item(QStringLiteral("graphicsSettingsRestartNotice"));
    ASSERT_NE(notice, nullptr);
    const QList<QQuickItem*> texts = notice->childItems();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first()->property("text").toString(),
        QStringLiteral("To apply the changes in the graphics settings, you need to restart korvanta!"));

    // The notice stays for the page's life, also after the monitor is toggled.
    ASSERT_TRUE(clickRevealed(QStringLiteral("graphicsFpsMonitor")));
    EXPECT_TRUE(becomes(QStringLiteral("app.settings.showFPSOverlay.value === true")));
    EXPECT_TRUE(noticeShown());
    EXPECT_TRUE(checked(chosenItem));
}

// The developer-mode entry switches the mode on through the application's test seam before the
// harness builds the application.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIntValue("KORVANTA_TEST_DEVELOPER_MODE") == 1)
        AppCore::setDevModeOptionForTesting(true);
    return testclient::runClientTests(argc, argv);
}

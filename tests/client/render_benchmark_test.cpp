// The render benchmark on the real client: a Shift-click on the version of the about item in the
// general settings opens the benchmark page; a run there takes the controls away while it samples
// and ends with the full report, no circles left and the run button back.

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

    // The item shown (scrolled into view when needed) and, once it stands still, clicked.
    ::testing::AssertionResult clickRevealed(const QString& objectName,
                                             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QQuickItem* target = nullptr;
        if (!client.waitFor([&] {
                target = client.item(objectName);
                if (!target || !target->isVisible() || target->width() <= 0)
                    return false;
                reveal(target);
                return shown(target);
            }))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never showed";
        if (!client.waitUntilStill(target))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never stood still";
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

// The help and feedback parts of the real client: the technical-support panel of the general
// settings opens the logs folder, the about item copies the version; the log browser lists the
// files of the logs folder, sorts, filters, opens and deletes them; a rating in the leave alert
// goes out as the "SurveyFeedback" event and opens the survey when it is poor; and entering
// demo-room with the microphone off brings the microphone alert, once per room. The start is in
// developer mode (the surveys are a developer feature in this build) with analytics in dry run,
// so that the events show in the log instead of going out.

#include <algorithm>

#include <QAbstractItemModel>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>
#include <QUrlQuery>

#include "analytics.h"
#include "app.h"
#include "app_core/app_core.h"
#include "core/utils.h"
#include "log_capture.h"
#include "test_client.h"

namespace {

const std::string wouldSend = "[Analytics] would send [dryRun] event:";

class AboutSupportStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (testclient::runsSuite("AboutSupport")) {
            AppCore::setDevModeOptionForTesting(true);
            Analytics::setDryRunByDefaultForTesting(true);
        }
    }
};

[[maybe_unused]] ::testing::Environment* const aboutSupportStart
    = ::testing::AddGlobalTestEnvironment(new AboutSupportStart);

class AboutSupport : public ClientTest {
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

    // The whole item lies inside every clipping item above it and inside the window.
    static bool unclipped(QQuickItem* item)
    {
        const QRectF own(0, 0, item->width(), item->height());
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->clip() && up->parentItem())
                continue;
            const QRectF inUp = item->mapRectToItem(up, own);
            if (inUp.top() < -0.5 || inUp.left() < -0.5 || inUp.bottom() > up->height() + 0.5
                || inUp.right() > up->width() + 0.5)
                return false;
        }
        return true;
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

    // The item shown (scrolled into view when needed) and clicked once it stands still.
    ::testing::AssertionResult clickRevealed(const QString& objectName)
    {
        QQuickItem* target = nullptr;
        if (!client.waitFor([&] {
                target = client.item(objectName);
                if (!target || !target->isVisible() || target->width() <= 0)
                    return false;
                reveal(target);
                return shown(target) && unclipped(target);
            }))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never showed";
        // Still after the scroll and any height animation: two polls at the same place.
        QPointF last(-1, -1);
        if (!client.waitFor([&] {
                const QPointF now = target->mapToScene(QPointF(0, 0));
                const bool still = now == last;
                last = now;
                return still;
            }))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never stood still";
        client.click(target);
        return ::testing::AssertionSuccess();
    }

    // The general settings page in the quick-settings overlay of the log-in view.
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

    // The JSON bodies of the analytics events logged so far whose name is `name`.
    static std::vector<QJsonObject> eventsNamed(const QString& name)
    {
        std::vector<QJsonObject> found;
        for (const CapturedRecord& record : LogCapture::instance().records()) {
            if (record.message != wouldSend)
                continue;
            const QJsonObject body
                = QJsonDocument::fromJson(QByteArray::fromStdString(record.field("jsonString"))).object();
            if (QJsonDocument(body).toJson().contains(name.toUtf8()))
                found.push_back(body);
        }
        return found;
    }

    static QString logsFolder() { return utils::dataPath(QStringLiteral("logs")); }

    // A property of the item of that objectName; invalid while there is no such item.
    QVariant itemProperty(const QString& objectName, const char* name)
    {
        QQuickItem* item = client.item(objectName);
        return item ? item->property(name) : QVariant();
    }

    // The file names the browser shows, in order, joined by ",".
    QString listed()
    {
        auto* model = itemProperty(QStringLiteral("probeLogFiles"), "proxyModel").value<QAbstractItemModel*>();
        if (!model)
            return QStringLiteral("(no browser)");
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->data(model->index(row, 0), Qt::UserRole + 1).toString();
        return names.join(QLatin1Char(','));
    }

    QString filterPlaceholder()
    {
        auto* placeholder = itemProperty(QStringLiteral("textFieldFilterLogFiles"), "placeholder").value<QObject*>();
        return placeholder ? placeholder->property("text").toString() : QString();
    }

    bool alertActive() { return itemProperty(QStringLiteral("dialogMicrophoneAlert"), "active").toBool(); }
    bool alertOpen() { return itemProperty(QStringLiteral("dialogMicrophoneAlert"), "isOpen").toBool(); }
};

TEST_F(AboutSupport, TheSupportPanelOpensTheLogsFolderAndTheAboutItemCopiesTheVersion)
{
    ASSERT_TRUE(openGeneralSettings());
    ASSERT_NE(client.visibleItem(QStringLiteral("listSubViewGeneralSettings")), nullptr);

    // "Show log files" opens the folder of the log files with the desktop.
    const qsizetype before = client.openedUrls().size();
    ASSERT_TRUE(clickRevealed(QStringLiteral("buttonShowLogFiles")));
    ASSERT_TRUE(client.waitFor([&] { return client.openedUrls().size() == before + 1; }));
    EXPECT_EQ(client.openedUrls().last(), QUrl::fromLocalFile(logsFolder()));
    EXPECT_EQ(client.openedUrls().last(), App::logFolderUrl());

    // The debug-logging switch turns verbose logging on and off.
    const bool verbose = client.eval(QStringLiteral("App.verboseLogs")).toBool();
    ASSERT_TRUE(clickRevealed(QStringLiteral("listItemSwitchDebugLogs")));
    EXPECT_TRUE(becomes(QStringLiteral("App.verboseLogs === ") + (verbose ? "false" : "true")));
    ASSERT_TRUE(clickRevealed(QStringLiteral("listItemSwitchDebugLogs")));
    EXPECT_TRUE(becomes(QStringLiteral("App.verboseLogs === ") + (verbose ? "true" : "false")));
    // The switch set the logger's level; the harness reads debug records at its end.
    flog::global_logger.set_level(flog::debug_level);

    // A click on the version copies it with the environment and the operating system.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(clickRevealed(QStringLiteral("listItemAboutKorvanta")));
    ASSERT_TRUE(clickRevealed(QStringLiteral("listItemAboutVersion")));
    const QString version = client.eval(QStringLiteral("App.appInfo.version")).toString();
    const QString environment = client.eval(QStringLiteral("App.appInfo.environment")).toString();
    ASSERT_TRUE(client.waitFor([&] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("korvanta %1 (env:%2) OS: ").arg(version, environment)))
        << copied.toStdString();
    EXPECT_GT(copied.size(), QStringLiteral("korvanta %1 (env:%2) OS: ").arg(version, environment).size());
}

TEST_F(AboutSupport, TheLogBrowserListsSortsFiltersOpensAndDeletes)
{
    ASSERT_TRUE(client.waitForViewState(AppState::Login));
    ASSERT_TRUE(QDir().mkpath(logsFolder()));
    const QStringList names = { QStringLiteral("browser-b.log"), QStringLiteral("browser-c.log"),
        QStringLiteral("browser-a.log") };
    for (const QString& name : names) {
        QFile file(QDir(logsFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("a line of " + name.toUtf8() + "\n");
    }
    // Not a log file: never listed.
    QFile other(QDir(logsFolder()).filePath(QStringLiteral("browser-d.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    other.close();

    // No view places the browser: it stands over the window's content for the test.
    ASSERT_TRUE(client.eval(QStringLiteral(
        "Qt.createQmlObject('import QtQuick; import Korvanta.Components; "
        "ListItemLogFiles { objectName: \"probeLogFiles\"; width: 420; z: 1000 }', app.contentItem, 'logsProbe') "
        "!== null")).toBool());
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("probeLogFiles")));
    ASSERT_TRUE(client.waitFor([&] { return itemProperty(QStringLiteral("probeLogFiles"), "expanded").toBool(); }));

    // Typed into the filter: only the three, newest name first.
    ASSERT_NE(client.visibleItem(QStringLiteral("textFieldFilterLogFiles")), nullptr);
    client.item(QStringLiteral("textFieldFilterLogFiles"))->setProperty("text", QStringLiteral("BROWSER-"));
    ASSERT_TRUE(client.waitFor([&] { return listed().count(QLatin1Char(',')) == 2; })) << listed().toStdString();
    EXPECT_EQ(listed(), QStringLiteral("browser-c.log,browser-b.log,browser-a.log"));
    EXPECT_TRUE(client.waitFor([&] { return filterPlaceholder() == QStringLiteral("Filter 3 log files"); }))
        << filterPlaceholder().toStdString();

    ASSERT_TRUE(clickRevealed(QStringLiteral("buttonSortLogFiles")));
    EXPECT_TRUE(client.waitFor([&] { return listed() == QStringLiteral("browser-a.log,browser-b.log,browser-c.log"); }))
        << listed().toStdString();

    // A click opens the file with the desktop.
    const qsizetype before = client.openedUrls().size();
    ASSERT_TRUE(clickRevealed(QStringLiteral("listItemLogFile_0")));
    ASSERT_TRUE(client.waitFor([&] { return client.openedUrls().size() == before + 1; }));
    EXPECT_EQ(client.openedUrls().last(), QUrl::fromLocalFile(QDir(logsFolder()).filePath(names[2])));

    // The delete button of the hovered row removes its file from the disk and the list.
    QQuickItem* row = client.item(QStringLiteral("listItemLogFile_0"));
    ASSERT_NE(row, nullptr);
    QTest::mouseMove(row->window(), row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    // Laid out in its row before the click.
    ASSERT_TRUE(clickRevealed(QStringLiteral("buttonDeleteLogFile_0")));
    EXPECT_TRUE(client.waitFor([&] { return !QFileInfo::exists(QDir(logsFolder()).filePath(names[2])); }));
    EXPECT_TRUE(client.waitFor([&] { return listed() == QStringLiteral("browser-b.log,browser-c.log"); }))
        << listed().toStdString();

    delete client.item(QStringLiteral("probeLogFiles"));
    for (const QString& name : { names[0], names[1], QStringLiteral("browser-d.txt") })
        QFile::remove(QDir(logsFolder()).filePath(name));
}

TEST_F(AboutSupport, ARatingInTheLeaveAlertIsSentAndAPoorOneOpensTheSurvey)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(becomes(QStringLiteral("app.uiFeatureAccessManager.featureUserSurveyAvailable")));
    struct RatingCase {
        int rating;
        bool survey;
    };
    for (const RatingCase& c : { RatingCase { 2, true }, RatingCase { 5, false } }) {
        SCOPED_TRACE(c.rating);
        ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
        const std::size_t eventsBefore = eventsNamed(QStringLiteral("SurveyFeedback")).size();
        const qsizetype urlsBefore = client.openedUrls().size();
        ASSERT_TRUE(client.clickWhenShown(QStringLiteral("buttonMenuLeaveRoom")));
        ASSERT_NE(client.visibleItem(QStringLiteral("listItemSurveyDisruptor")), nullptr);
        ASSERT_TRUE(clickRevealed(QStringLiteral("customerRatingButton") + QString::number(c.rating)));

        // Rating counts as leaving.
        EXPECT_TRUE(client.waitForViewState(AppState::Home));
        ASSERT_TRUE(client.waitFor(
            [&] { return eventsNamed(QStringLiteral("SurveyFeedback")).size() == eventsBefore + 1; }));
        const QJsonObject event = eventsNamed(QStringLiteral("SurveyFeedback")).back();
        EXPECT_TRUE(QJsonDocument(event).toJson(QJsonDocument::Compact).contains(
            QStringLiteral("\"Rating\":%1").arg(c.rating).toUtf8()))
            << QJsonDocument(event).toJson().toStdString();

        const QList<QUrl> opened = client.openedUrls().mid(urlsBefore);
        if (!c.survey) {
            EXPECT_TRUE(opened.isEmpty()) << opened.first().toString().toStdString();
            continue;
        }
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened.first().path().startsWith(QStringLiteral("/s/"))) << opened.first().toString().toStdString();
        EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue(QStringLiteral("rating")), QString::number(c.rating))
            << opened.first().toString().toStdString();
    }
}

TEST_F(AboutSupport, TheMicrophoneAlertComesOncePerRoomWithTheMicrophoneOff)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_FALSE(client.eval(QStringLiteral("app.audio.inputEnabled")).toBool());

    // It comes after the short delay; keeping the microphone off sends it away for this room.
    ASSERT_NE(client.visibleItem(QStringLiteral("buttonMicrophoneAlertKeepOff"), 20000), nullptr);
    EXPECT_TRUE(client.waitFor([&] { return alertOpen(); }));
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("buttonMicrophoneAlertKeepOff")));
    EXPECT_TRUE(client.waitFor([&] { return !alertActive(); }));
    EXPECT_FALSE(client.eval(QStringLiteral("app.allowMicrophoneAlertDialog")).toBool());
    EXPECT_FALSE(client.eval(QStringLiteral("app.audio.inputEnabled")).toBool());
    // Nothing brings it back in this room: it is not even loaded.
    client.eval(QStringLiteral("app.audio.inputEnabled = true; app.audio.inputEnabled = false"));
    EXPECT_FALSE(alertActive());

    // In the next room it comes again, and turns the microphone on.
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("buttonMenuLeaveRoom")));
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("buttonLeaveRoomConfirm")));
    ASSERT_TRUE(client.waitForViewState(AppState::Home));
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_NE(client.visibleItem(QStringLiteral("buttonMicrophoneAlertTurnOn"), 20000), nullptr);
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("buttonMicrophoneAlertTurnOn")));
    EXPECT_TRUE(becomes(QStringLiteral("app.audio.inputEnabled")));
    EXPECT_TRUE(client.waitFor([&] { return !alertActive(); }));
}

} // namespace

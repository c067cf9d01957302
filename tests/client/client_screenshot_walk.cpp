// The screenshot walk: the screens of the demo scenario (the log-in options, the log-in form with
// its error, the company choice over home, home, the stage alone and with grace, the waiting room with grace
// waiting, the room error of an unknown room), each in the light, dark and accessible light themes and at a
// desktop (1280x800) and a narrow (360x768) window size, with the component library's QA checker on. The
// pictures and walk.txt (step, theme, size, file, what was waited for) go into <build>/screenshots. A step
// that is not reached, an issue of the QA checker or a QML warning fails the walk, and so does a dark picture
// that is not darker than the light one of its step.
//
// The steps are the one table in walkSteps(): a view that lands puts the items that show it into
// its row in place of the view-state label, a new screen is a new row.

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTextStream>

#include "app.h"
#include "app_state.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

using testclient::TestClient;

// An item that shows a step: visible, and with this text unless the text is empty.
struct ShownItem {
    QString objectName;
    QString text;
};

struct Step {
    QString name; // in the file names: "03-stage-alone-dark.png"
    // Brings the client there from the step before.
    std::function<::testing::AssertionResult(TestClient&)> reach;
    AppState::ViewState view;
    QList<ShownItem> items;
    // A further condition in words (walk.txt) and as code; empty and null for none.
    QString condition;
    std::function<bool(TestClient&)> holds;
};

// What the main window shows of a view while the view itself is not built: the view switcher.
ShownItem standInLabel(AppState::ViewState)
{
    return { QStringLiteral("appStateViews"), {} };
}

// Whether the log-in pages are not sliding (a click lands where the control is).
bool loginPagesAtRest(TestClient& client)
{
    const QQuickItem* controller = client.item(QStringLiteral("loginViewController"));
    const QObject* stack = controller ? controller->property("stackView").value<QObject*>() : nullptr;
    return !stack || stack->property("isAnimationFinished").toBool();
}

// Waits until the control shows and the log-in pages rest, then clicks it.
::testing::AssertionResult pressWhenShown(TestClient& client, const QString& objectName)
{
    if (!client.waitFor([&] {
            const QQuickItem* item = client.item(objectName);
            return item && item->isVisible() && loginPagesAtRest(client);
        }))
        return ::testing::AssertionFailure() << objectName.toStdString() << " never shown";
    return client.click(objectName);
}

User* userById(TestClient& client, const QString& id)
{
    return client.app().userModel()->getUserById(id);
}

::testing::AssertionResult startGrace(TestClient& client, const QString& roomId)
{
    return client
        .startProbeUser(QStringLiteral("grace@example.com"), roomId,
            { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) })
        .waitUntilConnected();
}

// The walk, in order; each step starts where the one before ended.
std::vector<Step> walkSteps()
{
    using View = AppState::ViewState;
    return {
        { QStringLiteral("login"), [](TestClient&) { return ::testing::AssertionSuccess(); }, View::Login,
            { { QStringLiteral("loginView"), {} }, { QStringLiteral("joinOptionsSignIn"), {} } },
            QStringLiteral("nobody logged in, the log-in pages at rest"),
            [](TestClient& client) {
                return !client.app().clientService()->loggedIn() && loginPagesAtRest(client);
            } },
        { QStringLiteral("login-form-error"),
            [](TestClient& client) {
                ::testing::AssertionResult pressed
                    = pressWhenShown(client, QStringLiteral("joinOptionsSignIn"));
                return pressed ? pressWhenShown(client, QStringLiteral("loginFormSignIn")) : pressed;
            },
            View::Login,
            { { QStringLiteral("loginFormEmail"), {} }, { QStringLiteral("loginFormErrorMessage"), {} } },
            QStringLiteral("the form sent empty, its error shown, the pages at rest"),
            [](TestClient& client) {
                const QQuickItem* message = client.item(QStringLiteral("loginFormErrorMessage"));
                return message
                    && message->property("plainText").toString()
                    == QStringLiteral("Login failed – please provide your email and password.")
                    && loginPagesAtRest(client);
            } },
        // Ada works for two companies: the choice is offered once, over the home view.
        { QStringLiteral("home-company-choice"), [](TestClient& client) { return client.logInAsAda(); },
            View::Home,
            { { QStringLiteral("homeView"), {} }, { QStringLiteral("textSelectCompany"), {} },
                { QStringLiteral("buttonSelectCompany_demo-company"), {} } },
            QStringLiteral("ada logged in, the log-in view gone"),
            [](TestClient& client) {
                return client.app().clientService()->loggedInSelfUserId() == QStringLiteral("user-ada")
                    && client.item(QStringLiteral("loginView")) == nullptr;
            } },
        { QStringLiteral("home"),
            [](TestClient& client) {
                // Choosing the current company only closes the dialog.
                return client.click(QStringLiteral("buttonSelectCompany_demo-company"));
            },
            View::Home,
            { { QStringLiteral("homeView"), {} }, { QStringLiteral("homeViewHeader"), {} },
                { QStringLiteral("homeContentLoader"), {} } },
            QStringLiteral("the company dialog closed, the rooms listed"),
            [](TestClient& client) {
                return client.item(QStringLiteral("textSelectCompany")) == nullptr
                    && client.app().clientService()->companyId() == QStringLiteral("demo-company");
            } },
        { QStringLiteral("stage-alone"),
            [](TestClient& client) { return client.join(QStringLiteral("demo-room")); }, View::Stage,
            { standInLabel(View::Stage) }, QStringLiteral("ada alone in demo-room"),
            [](TestClient& client) {
                const User* self = client.app().userModel()->self();
                return client.app().clientService()->roomId() == QStringLiteral("demo-room") && self
                    && client.app().userModel()->users() == QList<User*> { client.app().userModel()->self() };
            } },
        { QStringLiteral("stage-with-grace"),
            [](TestClient& client) { return startGrace(client, QStringLiteral("demo-room")); }, View::Stage,
            { standInLabel(View::Stage) }, QStringLiteral("grace in the room with ada"),
            [](TestClient& client) {
                const User* grace = userById(client, QStringLiteral("user-grace"));
                return grace && !grace->inWaitingRoom();
            } },
        { QStringLiteral("waiting-room"),
            [](TestClient& client) {
                client.stopProbeUsers();
                ClientService* service = client.app().clientService();
                service->joinRoom(QStringLiteral("waiting-room"));
                if (!client.waitFor([&] { return service->roomId() == QStringLiteral("waiting-room"); }))
                    return ::testing::AssertionFailure() << "ada is not in waiting-room";
                const ::testing::AssertionResult onStage = client.waitForViewState(View::Stage);
                return onStage ? startGrace(client, QStringLiteral("waiting-room")) : onStage;
            },
            View::Stage, { standInLabel(View::Stage) },
            QStringLiteral("ada in waiting-room, grace waiting there"),
            [](TestClient& client) {
                const User* grace = userById(client, QStringLiteral("user-grace"));
                return client.app().clientService()->roomId() == QStringLiteral("waiting-room") && grace
                    && grace->inWaitingRoom();
            } },
        { QStringLiteral("room-error"),
            [](TestClient& client) {
                client.stopProbeUsers();
                client.app().clientService()->joinRoom(QStringLiteral("no-such-room"), {});
                return client.waitForViewState(View::RoomError);
            },
            View::RoomError,
            { { QStringLiteral("roomErrorView"), {} },
                { QStringLiteral("appStateErrorTitle"), QStringLiteral("Unexpected error occurred") } },
            QStringLiteral("ada put out of an unknown room"), {} },
    };
}

struct Theme {
    const char* name;
    bool dark;
    bool accessible;
};
// The light theme first: the dark picture of a step is compared with it.
constexpr Theme themes[]
    = { { "light", false, false }, { "dark", true, false }, { "accessible", false, true } };

// A desktop window and a narrow one (above the window's smallest height).
const QSize windowSizes[] = { QSize(1280, 800), QSize(360, 768) };

// What the walk waits for at a step, in words.
QString awaited(const Step& step)
{
    QStringList parts { QStringLiteral("view ") + AppState::viewStateName(step.view) };
    for (const ShownItem& item : step.items) {
        parts.append(item.text.isEmpty()
                ? QStringLiteral("%1 visible").arg(item.objectName)
                : QStringLiteral("%1 visible, text \"%2\"").arg(item.objectName, item.text));
    }
    if (!step.condition.isEmpty())
        parts.append(step.condition);
    return parts.join(QStringLiteral("; "));
}

// Whether the item and every item above it are at full opacity: a view still fading in or out
// is not pictured.
bool opaque(const QQuickItem* item)
{
    for (; item; item = item->parentItem()) {
        if (item->opacity() < 0.999)
            return false;
    }
    return true;
}

bool shows(TestClient& client, const Step& step)
{
    if (client.app().appState()->viewState() != step.view)
        return false;
    if (step.view == AppState::ViewState::Stage && !client.app().clientService()->connected())
        return false;
    for (const ShownItem& shown : step.items) {
        const QQuickItem* item = client.item(shown.objectName);
        if (!item || !item->isVisible() || !opaque(item))
            return false;
        if (!shown.text.isEmpty() && item->property("text").toString() != shown.text)
            return false;
    }
    return !step.holds || step.holds(client);
}

// The walk's hands in the main window, in its context (`app` resolves): the theme, through the
// settings where the window binds the design tokens to them, else on the tokens; and the QA
// checker, the window's own or, while the window has none, one the walk adds.
const char driverDocument[] = R"(
import QtQuick
import Quintel
import Korvanta.Style.Tokens

QtObject {
    property var qa: null
    property bool ownChecker: false

    function setTheme(dark, accessible) {
        const settings = app.settings
        if (settings && settings.darkTheme && settings.a11yTheme) {
            if (settings.darkStageOnly)
                settings.darkStageOnly.value = false
            settings.darkTheme.value = dark
            settings.a11yTheme.value = accessible
        } else {
            DesignTokens.darkTheme = dark
            DesignTokens.accessibleTheme = accessible
        }
    }

    function themeInForce(dark, accessible) {
        return DesignTokens.darkTheme === dark && DesignTokens.accessibleTheme === accessible
    }

    function startQA(updateRate) {
        ownChecker = !app.quintelQA
        qa = ownChecker ? Qt.createQmlObject("import Quintel; QuintelQA {}", app.contentItem, "walkQA") : app.quintelQA
        qa.updateRate = updateRate
        QuintelDebug.runQuintelQA = true
        return !!qa.item
    }

    // One pass of the checker over the window now, besides the passes of its timer.
    function checkNow() {
        const checker = qa ? qa.item : null
        if (!checker || !checker.window || !checker.window.contentItem)
            return false
        checker.checkItem(checker.window.contentItem)
        return true
    }

    function issues() {
        return JSON.stringify(qa && qa.accumulatedIssues ? qa.accumulatedIssues : {})
    }

    function stopQA() {
        QuintelDebug.runQuintelQA = false
        if (ownChecker && qa)
            qa.destroy()
        qa = null
    }
}
)";

QVariant call(QObject* driver, const char* function, const QVariantList& arguments = {})
{
    QVariant result;
    bool invoked = false;
    switch (arguments.size()) {
    case 0:
        invoked = QMetaObject::invokeMethod(driver, function, Q_RETURN_ARG(QVariant, result));
        break;
    case 1:
        invoked = QMetaObject::invokeMethod(
            driver, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arguments[0]));
        break;
    default:
        invoked = QMetaObject::invokeMethod(driver, function, Q_RETURN_ARG(QVariant, result),
            Q_ARG(QVariant, arguments[0]), Q_ARG(QVariant, arguments[1]));
        break;
    }
    EXPECT_TRUE(invoked) << "the walk's driver has no function " << function;
    return result;
}

// <build>/screenshots, emptied of an earlier walk's pictures and list.
QString screenshotsFolder()
{
    const QString base = qEnvironmentVariableIsEmpty("KORVANTA_BUILD_DIR")
        ? QDir::currentPath()
        : qEnvironmentVariable("KORVANTA_BUILD_DIR");
    QDir folder(base + QStringLiteral("/screenshots"));
    folder.mkpath(QStringLiteral("."));
    for (const QString& old :
        folder.entryList({ QStringLiteral("*.png"), QStringLiteral("walk.txt") }, QDir::Files))
        folder.remove(old);
    return folder.path();
}

// The mean of the pixels' luminance (Rec. 709 weights), 0 to 255.
double meanLuminance(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += 0.2126 * qRed(line[x]) + 0.7152 * qGreen(line[x]) + 0.0722 * qBlue(line[x]);
    }
    return image.isNull() ? 0 : sum / (double(image.width()) * image.height());
}

class ScreenshotWalk : public ClientTest { };

TEST_F(ScreenshotWalk, EveryStepInEveryTheme)
{
    const QString folder = screenshotsFolder();
    QFile list(folder + QStringLiteral("/walk.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Text)) << list.fileName().toStdString();
    QTextStream out(&list);
    out << "# step\ttheme\tsize\tfile\twaited for\n";

    QQmlComponent component(&client.app().engine());
    component.setData(driverDocument, QUrl(QStringLiteral("file:///screenshot-walk/WalkDriver.qml")));
    std::unique_ptr<QObject> driver(component.create(qmlContext(client.window())));
    ASSERT_TRUE(driver) << component.errorString().toStdString();
    ASSERT_TRUE(call(driver.get(), "startQA", { 100 }).toBool()) << "the QA checker did not start";

    std::set<QString> reportedIssues;
    const std::vector<Step> steps = walkSteps();
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const Step& step = steps[index];
        const std::string stepName = step.name.toStdString();
        const ::testing::AssertionResult reached = step.reach(client);
        ASSERT_TRUE(reached) << "step " << stepName << " not reached";
        ASSERT_TRUE(client.waitFor([&] { return shows(client, step); }))
            << "step " << stepName << " not reached: waited for " << awaited(step).toStdString() << " (view "
            << AppState::viewStateName(client.app().appState()->viewState()).toStdString() << ")";

        for (const QSize& size : windowSizes) {
            const QString sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            client.window()->resize(size);
            ASSERT_TRUE(client.waitFor([&] {
                const QQuickItem* content = client.window()->contentItem();
                return client.window()->size() == size && content && content->size() == QSizeF(size)
                    && shows(client, step);
            })) << "step "
                << stepName << ": the window did not take the size " << sizeName.toStdString()
                << " or the step no longer shows";

            double lightLuminance = 0;
            double darkLuminance = 0;
            for (const Theme& theme : themes) {
                const std::string at
                    = "step " + stepName + ", theme " + theme.name + ", size " + sizeName.toStdString();
                call(driver.get(), "setTheme", { theme.dark, theme.accessible });
                ASSERT_TRUE(client.waitFor([&] {
                    return call(driver.get(), "themeInForce", { theme.dark, theme.accessible }).toBool()
                        && shows(client, step);
                })) << at
                    << ": the theme is not in force or the step no longer shows";

                ASSERT_TRUE(call(driver.get(), "checkNow").toBool())
                    << at << ": the QA checker is not running";
                const QJsonObject issues
                    = QJsonDocument::fromJson(call(driver.get(), "issues").toString().toUtf8()).object();
                for (auto issue = issues.begin(); issue != issues.end(); ++issue) {
                    if (reportedIssues.insert(issue.key()).second) {
                        ADD_FAILURE() << at << ": QuintelQA issue "
                                      << QJsonDocument(issue.value().toObject())
                                             .toJson(QJsonDocument::Compact)
                                             .toStdString()
                                      << " of " << issue.key().toStdString();
                    }
                }

                const QImage picture = client.window()->grabWindow();
                ASSERT_FALSE(picture.isNull()) << at << ": the window was not grabbed";
                const QString file = QStringLiteral("%1-%2-%3-%4.png")
                                         .arg(index + 1, 2, 10, QLatin1Char('0'))
                                         .arg(step.name, QString::fromLatin1(theme.name), sizeName);
                ASSERT_EQ(picture.size(), size * client.window()->devicePixelRatio()) << at;
                ASSERT_TRUE(picture.save(folder + QLatin1Char('/') + file, "PNG"))
                    << at << ": " << file.toStdString();
                out << step.name << '\t' << theme.name << '\t' << sizeName << '\t' << file << '\t'
                    << awaited(step) << '\n';
                out.flush();

                const QStringList warnings = client.takeFailingQmlWarnings();
                EXPECT_TRUE(warnings.isEmpty()) << at << ": QML warnings:\n"
                                                << warnings.join('\n').toStdString();

                if (!theme.dark && !theme.accessible)
                    lightLuminance = meanLuminance(picture);
                else if (theme.dark)
                    darkLuminance = meanLuminance(picture);
            }
            EXPECT_LT(darkLuminance, lightLuminance)
                << "step " << stepName << ", size " << sizeName.toStdString()
                << ": the dark picture is not darker";
        }
    }

    call(driver.get(), "setTheme", { false, false });
    call(driver.get(), "stopQA");
}

} // namespace

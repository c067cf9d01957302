// The screenshot walk of the demo scenario (screenshot_walk.h): the log-in options, the log-in form
// with its error, the company choice over home, home, its room list as folders and as a tree, the
// connecting view's notice of a join the platform holds, the stage alone and with grace, the waiting
// room with grace waiting, the room error of an unknown room. The pictures and walk.txt go into
// <build>/screenshots; the walks of other starts are in screenshot_walk_starts.cpp.
//
// The steps are the one table in walkSteps(): a view that lands puts the items that show it into
// its row in place of the view-state label, a new screen is a new row.

#include <vector>

#include <QJsonObject>
#include <QQuickItem>

#include "app.h"
#include "app_state.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "screenshot_walk.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

using screenshotwalk::loginPagesAtRest;
using screenshotwalk::pressWhenShown;
using screenshotwalk::ShownItem;
using screenshotwalk::Step;
using testclient::TestClient;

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

// Whether the room list row `rowName` (a lazily loading row) has its room item.
bool roomRowLoaded(TestClient& client, const QString& rowName)
{
    const QQuickItem* row = client.item(rowName);
    const auto* item = row ? row->property("item").value<QQuickItem*>() : nullptr;
    return item && item->isVisible();
}

// The home room list has faded in and its structured list is `listName`, at rest.
bool roomListAtRest(TestClient& client, const QString& listName)
{
    const QQuickItem* list = client.item(QStringLiteral("homeViewRoomList"));
    const QQuickItem* loader = client.item(QStringLiteral("structuredRoomListLoader"));
    const auto* structured = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    return list && list->opacity() >= 1.0 && structured && structured->objectName() == listName
        && (!structured->property("isAnimationFinished").isValid()
            || structured->property("isAnimationFinished").toBool());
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
        // Without the tree preview the rooms are a folder browser at the top of the structure.
        { QStringLiteral("home-room-list-list"), [](TestClient&) { return ::testing::AssertionSuccess(); },
            View::Home,
            { { QStringLiteral("homeViewRoomList"), {} },
                { QStringLiteral("pushViewRoomListStructured"), {} } },
            QStringLiteral("the folder browser at the top, its rows loaded"),
            [](TestClient& client) {
                return roomListAtRest(client, QStringLiteral("pushViewRoomListStructured"))
                    && roomRowLoaded(client, QStringLiteral("pushViewRow_headquarters"))
                    && roomRowLoaded(client, QStringLiteral("pushViewRow_demo-room"));
            } },
        // With it, the tree with the headquarters opened.
        { QStringLiteral("home-room-list-tree"),
            [](TestClient& client) {
                client.eval(
                    QStringLiteral("app.settings.enablePlatformRoomListTreeViewFeaturePreview.value = true"));
                if (!client.waitForEval(QStringLiteral("app.flatPlatformRoomStructureModel !== null")))
                    return ::testing::AssertionFailure() << "no room tree";
                client.eval(QStringLiteral(
                    "app.flatPlatformRoomStructureModel.setExpandedForNode('headquarters', true)"));
                return ::testing::AssertionSuccess();
            },
            View::Home,
            { { QStringLiteral("homeViewRoomList"), {} },
                { QStringLiteral("treeViewRoomListStructured"), {} } },
            QStringLiteral("the tree with the headquarters open, its rows loaded"),
            [](TestClient& client) {
                return roomListAtRest(client, QStringLiteral("treeViewRoomListStructured"))
                    && roomRowLoaded(client, QStringLiteral("treeViewRow_hq-engineering"))
                    && roomRowLoaded(client, QStringLiteral("treeViewRow_demo-room"));
            } },
        // The platform holds the join: the connecting view, past its five seconds, with its notice.
        { QStringLiteral("connecting-notice"),
            [](TestClient& client) {
                if (!client.platformControl(QJsonObject { { "cmd", "delayJoin" }, { "user", "user-ada" } })
                         .value(QStringLiteral("ok"))
                         .toBool())
                    return ::testing::AssertionFailure() << "the platform does not hold the join";
                client.app().clientService()->joinRoom(QStringLiteral("demo-room"), {});
                return client.waitForViewState(View::Connecting);
            },
            View::Connecting,
            { { QStringLiteral("connectingView"), {} },
                { QStringLiteral("appStateErrorTitle"),
                    QStringLiteral("This is taking longer\nthan expected") } },
            QStringLiteral(
                "ada's join held past the connecting view's timeout, the shared busy indicator gone"),
            [](TestClient& client) {
                const QQuickItem* view = client.item(QStringLiteral("connectingView"));
                const QQuickItem* busy = client.item(QStringLiteral("appStateBusyIndicator"));
                return view && view->property("timedOut").toBool() && busy && !busy->isVisible();
            } },
        { QStringLiteral("stage-alone"),
            [](TestClient& client) {
                client.platformControl(QJsonObject { { "cmd", "releaseJoin" } });
                return client.waitForViewState(View::Stage);
            },
            View::Stage,
            { { QStringLiteral("stageView"), {} }, { QStringLiteral("stageLayoutGalleryView"), {} } },
            QStringLiteral("ada alone in demo-room"),
            [](TestClient& client) {
                const User* self = client.app().userModel()->self();
                return client.app().clientService()->roomId() == QStringLiteral("demo-room") && self
                    && client.app().userModel()->users() == QList<User*> { client.app().userModel()->self() };
            } },
        { QStringLiteral("stage-with-grace"),
            [](TestClient& client) { return startGrace(client, QStringLiteral("demo-room")); }, View::Stage,
            { { QStringLiteral("stageView"), {} }, { QStringLiteral("videoGrid"), {} } },
            QStringLiteral("grace in the room with ada, a resting tile each"),
            [](TestClient& client) {
                const User* grace = userById(client, QStringLiteral("user-grace"));
                return grace && !grace->inWaitingRoom()
                    && screenshotwalk::restingItems(QStringLiteral("videoGridTile")) == 2;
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
            View::Stage,
            { { QStringLiteral("stageView"), {} }, { QStringLiteral("snackbarWaitingUserJoin"), {} } },
            QStringLiteral("ada in waiting-room, grace waiting there and told in a snackbar"),
            [](TestClient& client) {
                const User* grace = userById(client, QStringLiteral("user-grace"));
                return client.app().clientService()->roomId() == QStringLiteral("waiting-room") && grace
                    && grace->inWaitingRoom()
                    && screenshotwalk::snackbarShows(client, QStringLiteral("snackbarWaitingUserJoin"));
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

class ScreenshotWalk : public ClientTest { };

TEST_F(ScreenshotWalk, EveryStepInEveryTheme)
{
    screenshotwalk::walkThrough(client, {}, walkSteps());
}

} // namespace

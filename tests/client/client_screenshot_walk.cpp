// The screenshot walk of the demo scenario (screenshot_walk.h): the log-in options, the log-in form
// with its error, the company choice over home, home, the quick settings over it with each of their
// pages, its room list as folders and as a tree, the directory search with its results and
// demo-room's details, the connecting view's notice of a join the platform holds, the stage alone
// and with grace, ada's menu for grace, the sidebar with each of its panels, a short message from
// grace in the stage's feed, the waiting room with grace waiting and its control in the sidebar,
// the room error of an unknown room. The pictures and walk.txt go into <build>/screenshots; the
// walks of other starts are in screenshot_walk_starts.cpp.
//
// The steps are the one table in walkSteps(), the sidebar's panels from their own table beside it:
// a view that lands puts the items that show it into its row in place of the view-state label, a
// new screen is a new row.

#include <algorithm>
#include <utility>
#include <vector>

#include <QJsonObject>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include "app.h"
#include "app_state.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "screenshot_walk.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

using screenshotwalk::desktopSize;
using screenshotwalk::loginPagesAtRest;
using screenshotwalk::pressWhenShown;
using screenshotwalk::ShownItem;
using screenshotwalk::Step;
using testclient::TestClient;

// Grace's probe while she is in a room; the harness ends it at the latest.
testclient::ProbeUser* grace = nullptr;

// Looks the user up in the app's own user model, so the answer is what ada's client knows, not
// what the platform knows. The steps that use it test the result for null and take null as "not in
// the room yet", which keeps their wait going.
User* userById(TestClient& client, const QString& id)
{
    return client.app().userModel()->getUserById(id);
}

::testing::AssertionResult startGrace(TestClient& client, const QString& roomId)
{
    // startProbeUser returns a reference, and its address is kept in `grace` so that a later step
    // can send commands through the same probe. The pointer is set before the wait below, so it
    // points at the probe even when the connection fails. The probe belongs to the client; nothing
    // here deletes it.
    grace = &client.startProbeUser(QStringLiteral("grace@example.com"), roomId,
        { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) });
    // The step that starts grace passes this result on as its own, so a probe that does not
    // connect fails the step at its action rather than later at its condition.
    return grace->waitUntilConnected();
}

// Ends the probe and forgets it. The pointer is cleared in the same place because the dm-feed step
// takes a non-null `grace` as leave to send a command; a pointer kept past the stop would refer to
// a probe that has ended.
void stopGrace(TestClient& client)
{
    client.stopProbeUsers();
    grace = nullptr;
}

// The dialog of the loader `loaderName` (the window's search, a room's details) has opened and
// its dimmed backdrop has faded in.
bool dialogAtRest(TestClient& client, const QString& loaderName)
{
    // The chain runs from the loader to its loaded dialog to the dialog's backdrop animator, and
    // each link may be null. A missing loader or an unloaded dialog gives false, so this can be
    // polled from the moment a step asks for the dialog.
    const QQuickItem* loader = client.item(loaderName);
    const auto* dialog = loader ? loader->property("item").value<QObject*>() : nullptr;
    const auto* backdrop = dialog ? dialog->property("animatorOverlayOpacity").value<QObject*>() : nullptr;
    // The two halves treat null differently: without a dialog the answer is false, but a dialog
    // that has no backdrop animator counts as faded in. isOpen alone is not enough, since it is
    // tested together with isAboutToShow to leave out the opening phase.
    return dialog && dialog->property("isOpen").toBool() && !dialog->property("isAboutToShow").toBool()
        && !(backdrop && backdrop->property("running").toBool());
}

// Closes the dialog of the loader and waits until it is gone.
::testing::AssertionResult closeDialog(TestClient& client, const QString& loaderName)
{
    // The close goes to the loader, not to the dialog inside it. A missing loader is reported as a
    // failure, while a loader whose dialog is already gone passes at the first check of the wait.
    QQuickItem* loader = client.item(loaderName);
    if (!loader)
        return ::testing::AssertionFailure() << "no " << loaderName.toStdString();
    QMetaObject::invokeMethod(loader, "close");
    // Waits for the loader's item to become null, which means the dialog has been unloaded and not
    // merely hidden. The steps that follow can then open another dialog or change the view without
    // this one in the picture.
    if (!client.waitFor([&] { return loader->property("item").value<QObject*>() == nullptr; }))
        return ::testing::AssertionFailure() << loaderName.toStdString() << " did not close";
    return ::testing::AssertionSuccess();
}

// The names of the people ("platformUser") or rooms ("room") that a block of the search's
// results lists in shown rows, sorted.
QStringList searchResults(TestClient& client, const QString& block, const char* field)
{
    // Walks the block's repeater and reads one property of each row: `field` names the property
    // that holds the person or room, whose own "name" goes into the list. A block that is missing
    // or hidden has no repeater here, so the count is 0 and the list stays empty.
    QStringList names;
    const QQuickItem* blockItem = client.item(block);
    QObject* repeater
        = blockItem && blockItem->isVisible() ? blockItem->property("repeater").value<QObject*>() : nullptr;
    const int count = repeater ? repeater->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem* row = nullptr;
        // itemAt is called by name because the C++ class of the QML Repeater is not part of Qt's
        // public API. The type in Q_RETURN_ARG has to match the method's return type exactly. The
        // row starts as null and stays null for an index whose delegate does not exist yet, which
        // the next line allows for.
        QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
        const QObject* object = row && row->isVisible() ? row->property(field).value<QObject*>() : nullptr;
        if (object)
            names.append(object->property("name").toString());
    }
    // Sorted so that the caller can compare with a fixed list whatever order the rows are shown
    // in: "Director Margaret Hamilton" comes before "Katherine Johnson" here even if the search
    // ranks them the other way round.
    names.sort();
    return names;
}

// The item's rectangle in the scene, empty for a missing or hidden item.
QRectF sceneRect(const QQuickItem* item)
{
    // isVisible() is the effective visibility, so an item inside a hidden parent counts as hidden
    // too. The empty rectangle is the sign for "not shown" that the callers test with isEmpty();
    // an item laid out with no width or no height gives the same answer.
    return item && item->isVisible() ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

// Whether the item named `objectName` shows between the window's left and right edges (at the
// narrow size a menu, a card or a chip must not reach past them).
bool withinWindowWidth(TestClient& client, const QString& objectName)
{
    // Only the left and right edges are compared, with half a pixel of play for fractional
    // positions. In a window 400 wide, a card from -0.4 to 400.3 passes and one that ends at 401
    // does not. A hidden item fails, so true also means that the item shows.
    const QRectF rect = sceneRect(client.item(objectName));
    return !rect.isEmpty() && rect.left() >= -0.5 && rect.right() <= client.window()->width() + 0.5;
}

// Whether the item `inner` lies inside `outer` side to side.
bool withinWidthOf(const QQuickItem* inner, const QQuickItem* outer)
{
    // Both rectangles are in scene coordinates, so the two items need not be parent and child.
    // Either one being null or hidden gives false, which lets the caller pass the result of a
    // search straight in without a null check of its own.
    const QRectF in = sceneRect(inner);
    const QRectF out = sceneRect(outer);
    return !in.isEmpty() && !out.isEmpty() && in.left() >= out.left() - 0.5 && in.right() <= out.right() + 0.5;
}

// Whether every shown row of a block of the search's results holds its two lines in its height.
bool searchRowsHoldTheirLines(TestClient& client, const QString& block)
{
    // Compares the scene rectangles of a row and of its two text items from top to bottom; the
    // widths are not looked at. It is polled together with searchResults(), which tells which rows
    // show, while this function tells whether their text fits.
    const QQuickItem* blockItem = client.item(block);
    QObject* repeater
        = blockItem && blockItem->isVisible() ? blockItem->property("repeater").value<QObject*>() : nullptr;
    const int count = repeater ? repeater->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
        // A row that is not created or not shown has no rectangle to measure and is passed over
        // rather than counted against the block.
        if (!row || !row->isVisible())
            continue;
        const QRectF rowRect = sceneRect(row);
        for (const char* line : { "primaryText", "secondaryText" }) {
            const QRectF lineRect = sceneRect(row->property(line).value<QQuickItem*>());
            // A line with an empty rectangle, such as a second line that is hidden, is left out.
            // For the others half a pixel of play applies: in a row from 100 to 148, a line that
            // ends at 148.4 fits and one that ends at 149 makes the whole block fail.
            if (!lineRect.isEmpty() && (lineRect.top() < rowRect.top() - 0.5 || lineRect.bottom() > rowRect.bottom() + 0.5))
                return false;
        }
    }
    // A block without rows runs through the loop without finding a fault, so the count decides: no
    // rows is "not yet", not "they all fit".
    return count > 0;
}

// Whether ada's menu for a participant is open and done opening.
bool userMenuAtRest(TestClient& client)
{
    // The menu is read through the loader's item, which gives null while no menu is loaded; the
    // answer is then false. As with the dialogs, isAboutToShow has to have dropped as well, so
    // that the picture does not catch the menu while it opens.
    const QObject* menu = client.eval(QStringLiteral("app.dialogUserContext.item")).value<QObject*>();
    return menu && menu->property("isOpen").toBool() && !menu->property("isAboutToShow").toBool();
}

// The gallery's tile of the user, null while it has none.
QQuickItem* tileOf(QQuickItem* item, const QString& userId)
{
    // A depth-first search through the visual children of the item, which the caller starts at the
    // window's content item. The first tile whose user has the id is returned and the search ends
    // there. Null is a valid start and gives null.
    if (!item)
        return nullptr;
    if (item->objectName() == QStringLiteral("videoGridTile")) {
        // The user hangs two steps below the tile: the tile's "item" is the loaded video, and that
        // one has the "user". A tile that has not loaded its video yet has no user to compare and
        // does not match, and the search goes on into its children.
        const auto* video = item->property("item").value<QQuickItem*>();
        const auto* user = video ? video->property("user").value<QObject*>() : nullptr;
        if (user && user->property("id").toString() == userId)
            return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = tileOf(child, userId))
            return found;
    }
    return nullptr;
}

// Whether no other button of the row covers the button's centre: the sidebar menu places its
// buttons once it is laid out, and a click before that lands on whichever lies on top.
bool placedInRow(const QQuickItem* button)
{
    // The test is about overlap among siblings. Two buttons 40 wide that both still lie at x 0
    // have their centre at 20, inside the other, so the answer is false. Once the second has moved
    // to x 40 it spans 40 to 80, the centre at 20 is free and the first counts as placed.
    const QQuickItem* row = button->parentItem();
    if (!row)
        return false;
    // The centre is mapped into the row's coordinates because position() of the siblings is given
    // in those same coordinates; the button's own coordinates would not compare.
    const QPointF centre = button->mapToItem(row, QPointF(button->width() / 2, button->height() / 2));
    for (const QQuickItem* other : row->childItems()) {
        // Hidden siblings and those without a width cannot take the click, so they are left out.
        // Without the test for the button itself it would always be found to cover its own centre.
        if (other != button && other->isVisible() && other->width() > 0
            && QRectF(other->position(), other->size()).contains(centre))
            return false;
    }
    return true;
}

// A click on the stage's sidebar menu button once it shows in its place.
::testing::AssertionResult pressMenuButton(TestClient& client, const QString& objectName)
{
    // The button is looked up afresh at each check and kept outside the lambda, so the click below
    // goes to the very item that passed the last check. The width is tested because a visible
    // button that is not laid out yet has no area to click.
    QQuickItem* button = nullptr;
    if (!client.waitFor([&] {
            button = client.item(objectName);
            return button && button->isVisible() && button->width() > 0 && placedInRow(button);
        }))
        return ::testing::AssertionFailure() << objectName.toStdString() << " never shown in its place";
    client.click(button);
    // The pointer leaves the menu, whose buttons move as the sidebar opens: no tooltip in the
    // pictures of the button that comes to lie under it.
    QTest::mouseMove(client.window(), QPoint(1, 1));
    return ::testing::AssertionSuccess();
}

// The sidebar slid in and shows the panel of `state`, loaded.
bool sidebarAtRest(TestClient& client, const QString& state, const QString& panelName)
{
    // Three things have to agree: the slot's animated fraction has reached 0, the sidebar's state
    // is the expected one, and the panel reports that it was loaded. The state matters when the
    // sidebar is already open on another panel, since the slot is then at 0 from the start.
    const QQuickItem* slot = client.item(QStringLiteral("stageSidebarSlot"));
    const QQuickItem* sidebar = client.item(QStringLiteral("stageSidebar"));
    const QQuickItem* panel = client.item(panelName);
    return slot && slot->property("animatedFraction").toReal() == 0 && sidebar && sidebar->state() == state
        && panel && panel->property("wasLoaded").toBool();
}

// The sidebar closed and slid out.
::testing::AssertionResult closeSidebar(TestClient& client)
{
    // Closed through the app's content panel manager, not by a second click on a menu button, so
    // it does not matter which panel is open. A sidebar that is closed already passes too: a slot
    // that is missing or hidden meets the wait below at once.
    client.eval(QStringLiteral("app.contentPanelManager.hideContent()"));
    if (!client.waitFor([&] {
            const QQuickItem* slot = client.item(QStringLiteral("stageSidebarSlot"));
            return !slot || !slot->isVisible();
        }))
        return ::testing::AssertionFailure() << "the sidebar did not close";
    return ::testing::AssertionSuccess();
}

// One row of the table below; sidebarStep() turns it into a step of the walk. The names are plain
// C strings, so that "none" can be a null pointer: `content` is tested for it directly, and a null
// `row` becomes an empty QString there.
struct SidebarPanel {
    const char* step;
    const char* button; // its button in the stage's sidebar menu
    const char* state; // the sidebar's state while it shows
    const char* panel;
    const char* content; // an item of the panel's content; null for a panel that is its content
    const char* row; // its rows, one for each user in the room (ada and grace); null for none
};

// The stage's sidebar panels, each opened by its menu button from the one before.
const SidebarPanel sidebarPanels[] = {
    { "sidebar-participants", "buttonMenuParticipants", "multi_panel_sidebar_room", "sidebarPanelCurrentRoom",
        "participantListColumn", "listItemRoomUser" },
    { "sidebar-chat", "buttonMenuRoomChat", "chat", "sidebarPanelChat", "sidebarGroupChat", nullptr },
    { "sidebar-transcription", "buttonMenuTranscription", "multi_panel_sidebar_transcription",
        "sidebarPanelTranscription", "panelSidebarTranscription", nullptr },
    { "sidebar-toolbox", "buttonMenuToolbox", "toolbox", "sidebarPanelToolbox", "panelSidebarToolbox",
        nullptr },
    { "sidebar-rooms", "buttonMenuStructuredRoomList", "rooms", "sidebarPanelRooms",
        "sidebarRoomListFlickable", nullptr },
};

// Builds the step from the row. The strings are turned into QStrings first and captured by value,
// so the lambdas hold what they need themselves and do not refer to `entry` when they run later.
Step sidebarStep(const SidebarPanel& entry)
{
    const QString button = QString::fromLatin1(entry.button);
    const QString state = QString::fromLatin1(entry.state);
    const QString panel = QString::fromLatin1(entry.panel);
    QList<ShownItem> items { { panel, {} } };
    // The panel is in the list of shown items for each entry; the content joins it only where the
    // table names one, so a panel that is its own content is not listed a second time.
    if (entry.content)
        items.append({ QString::fromLatin1(entry.content), {} });
    return { QString::fromLatin1(entry.step),
        [button](TestClient& client) {
            // Ada's menu for grace, pictured before, closes first.
            if (client.eval(QStringLiteral("app.dialogUserContext.active")).toBool()) {
                // The menu is active when the walk arrives from the menu-user-context step. The
                // five sidebar steps share this action, so the check stands in front and the later
                // ones pass over the closing.
                client.eval(QStringLiteral("app.dialogUserContext.close()"));
                if (!client.waitForEval(QStringLiteral("!app.dialogUserContext.active")))
                    return ::testing::AssertionFailure() << "ada's menu for grace did not close";
            }
            // The size is set before the button is looked for. The other way round, the layout
            // could move the button between the check of its place and the click.
            desktopSize(client);
            return pressMenuButton(client, button);
        },
        AppState::ViewState::Stage, std::move(items),
        QStringLiteral("the sidebar slid in with the panel opened by %1, loaded").arg(button),
        [state, panel, row = QString::fromLatin1(entry.row)](TestClient& client) {
            // The company's rooms: the top level of the demo company's directory (two rooms and
            // the department with rooms) has loaded; a tree row shows its look until it is hovered.
            const bool roomsLoaded = state != QLatin1String("rooms")
                || screenshotwalk::restingItems(QStringLiteral("listItemPlatformRoom"))
                        + screenshotwalk::restingItems(QStringLiteral("listItemPlatformRoomPreview"))
                    >= 3;
            // A person's row, too, shows its look until it is used (ada's own row is full).
            const int rows = row.isEmpty()
                ? 0
                : screenshotwalk::restingItems(row) + screenshotwalk::restingItems(row + QStringLiteral("Preview"));
            // The rows have to be exactly two, full rows and previews added up: ada's full row and
            // grace's preview make 1 + 1 = 2. With one person still missing the sum is 1 and the
            // wait goes on. For a panel without rows the count is not asked for, and for panels
            // other than the rooms `roomsLoaded` is true from the start.
            return sidebarAtRest(client, state, panel) && roomsLoaded && (row.isEmpty() || rows == 2);
        } };
}

// Whether the room list row `rowName` (a lazily loading row) has its room item.
bool roomRowLoaded(TestClient& client, const QString& rowName)
{
    // The row itself exists before its content does, so finding it by name is not enough. The room
    // item inside has to be loaded and visible, otherwise the picture would show an empty row.
    const QQuickItem* row = client.item(rowName);
    const auto* item = row ? row->property("item").value<QQuickItem*>() : nullptr;
    return item && item->isVisible();
}

// The home room list has faded in and its structured list is `listName`, at rest.
bool roomListAtRest(TestClient& client, const QString& listName)
{
    // The list, the loader in it and the loaded view are checked in turn. The name of the loaded
    // view tells the folder browser from the tree, which is how the tree step knows that the view
    // has been exchanged after the setting changed.
    const QQuickItem* list = client.item(QStringLiteral("homeViewRoomList"));
    const QQuickItem* loader = client.item(QStringLiteral("structuredRoomListLoader"));
    const auto* structured = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    // isAnimationFinished is optional: if the view does not have the property, the QVariant is
    // invalid and the view counts as at rest. If it has it, the value has to be true.
    return list && list->opacity() >= 1.0 && structured && structured->objectName() == listName
        && (!structured->property("isAnimationFinished").isValid()
            || structured->property("isAnimationFinished").toBool());
}

// The settings overlay is open and slid in, its stack still at the page of depth `depth`.
bool settingsAtRest(TestClient& client, int depth)
{
    // The check is one script, so that all its values come from the same moment. `s !== null`
    // stands before the stack's properties are read, because the stack view can be null. The depth
    // counts from 0 for the first page: the general page is 1, the feature settings behind it are
    // 2, and the signal processing page is 3.
    return client
        .eval(QStringLiteral("(function () { const o = app.appStateViews.settingsOverlay; "
                             "const s = o.panel.stackView; return o.isOpen && o.panel.closedPct === 0 "
                             "&& s !== null && s.isAnimationFinished && s.currentIndex === %1 })()")
                  .arg(depth))
        .toBool();
}

// The general settings page scrolled to its end (`toEnd`) or back to its top; false without it.
bool scrollGeneralSettings(TestClient& client, bool toEnd)
{
    // Works on the page's scrollable column if it exists. One caller uses the result as part of
    // its condition; the other scrolls back to the top and relies on the click that follows to
    // report a missing page.
    QQuickItem* column = client.item(QStringLiteral("listSubViewGeneralSettingsColumn"));
    if (!column)
        return false;
    // The furthest scroll position is the content's height less the visible height: 1400 of
    // content in a column of 600 gives 800. Content of 400 in the same column would give -200,
    // which is raised to 0 so that a short page stays at its top.
    const qreal end = std::max(0.0, column->property("contentHeight").toReal() - column->height());
    column->setProperty("contentY", toEnd ? end : 0.0);
    return true;
}

// The microphone alert of the stage's main menu is open and done opening.
bool microphoneAlertAtRest(TestClient& client)
{
    // Here isOpen is read from the loader and isAboutToShow from the dialog it has loaded, unlike
    // in dialogAtRest(), where both come from the dialog. Both objects therefore have to exist.
    const QQuickItem* loader = client.item(QStringLiteral("dialogMicrophoneAlert"));
    const auto* dialog = loader ? loader->property("item").value<QObject*>() : nullptr;
    return loader && loader->property("isOpen").toBool() && dialog && !dialog->property("isAboutToShow").toBool();
}

// The walk, in order; each step starts where the one before ended.
std::vector<Step> walkSteps()
{
    using View = AppState::ViewState;
    // The parts of a step, in order: its name, the action that leads to it, the view state, the
    // items that have to show (with their text where one is given), a description, the condition
    // for being at rest, and for some a function that returns another window than the client's.
    // The actions count on the state the step before left behind, so moving or removing a row can
    // break the ones after it.
    std::vector<Step> steps {
        { QStringLiteral("login"), [](TestClient&) { return ::testing::AssertionSuccess(); }, View::Login,
            { { QStringLiteral("loginView"), {} }, { QStringLiteral("joinOptionsSignIn"), {} } },
            QStringLiteral("nobody logged in, the log-in pages at rest"),
            [](TestClient& client) {
                // Being logged out is asked of the service, not of the view, so a session kept
                // from an earlier run would be noticed even with the log-in pages on the screen.
                return !client.app().clientService()->loggedIn() && loginPagesAtRest(client);
            } },
        { QStringLiteral("login-form-error"),
            [](TestClient& client) {
                ::testing::AssertionResult pressed
                    = pressWhenShown(client, QStringLiteral("joinOptionsSignIn"));
                // The second press happens only if the first one worked. Otherwise the result of
                // the first is returned, and the failure names the button that was really missing.
                return pressed ? pressWhenShown(client, QStringLiteral("loginFormSignIn")) : pressed;
            },
            View::Login,
            { { QStringLiteral("loginFormEmail"), {} }, { QStringLiteral("loginFormErrorMessage"), {} } },
            QStringLiteral("the form sent empty, its error shown, the pages at rest"),
            [](TestClient& client) {
                // The exact text is compared, so another error at the same place, for example one
                // from the platform, does not pass for the one about the empty fields. The pages
                // have to be at rest too, since the error belongs to a page that may still be
                // sliding in.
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
                // The service knows the user before the views have changed over, so the log-in
                // view has to be gone as well. item() giving null means that it no longer exists,
                // not that it is merely covered.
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
                // The dialog's title being gone shows that it has closed, and the company id shows
                // that the choice left ada in the company she was in.
                return client.item(QStringLiteral("textSelectCompany")) == nullptr
                    && client.app().clientService()->companyId() == QStringLiteral("demo-company");
            } },
        // The quick settings over home: the first page, then each page behind it.
        { QStringLiteral("list-sub-view-settings"),
            [](TestClient& client) {
                desktopSize(client);
                // The click waits for the button to show, since the size has just been set and the
                // header may still be laid out. The page the click opens is the stack's first one,
                // which is why the condition asks for depth 0.
                return client.clickWhenShown(QStringLiteral("homeViewSettingsButton"));
            },
            View::Home,
            { { QStringLiteral("listSubViewSettings"), {} },
                { QStringLiteral("listItemSwitchDarkTheme"), {} } },
            QStringLiteral("the settings overlay slid in on its first page"),
            [](TestClient& client) { return settingsAtRest(client, 0); } },
        { QStringLiteral("list-sub-view-general-settings"),
            [](TestClient& client) {
                desktopSize(client);
                return client.clickWhenShown(QStringLiteral("listItemEnterSubViewGeneralSettings"));
            },
            View::Home,
            { { QStringLiteral("listSubViewGeneralSettings"), {} },
                { QStringLiteral("listItemAppearanceSettings"), {} } },
            QStringLiteral("the general page pushed, at rest"),
            [](TestClient& client) { return settingsAtRest(client, 1); } },
        // Its end: the about item open, the surveys, the support centre and technical support.
        { QStringLiteral("list-sub-view-general-settings-support"),
            [](TestClient& client) {
                desktopSize(client);
                QQuickItem* about = client.item(QStringLiteral("listItemAboutKorvanta"));
                if (!about)
                    return ::testing::AssertionFailure() << "no about item";
                // The about item is opened by calling its method, not by a click: it lies towards
                // the end of a page that is still at its top, where a click could not reach it.
                QMetaObject::invokeMethod(about, "open");
                return ::testing::AssertionSuccess();
            },
            View::Home,
            { { QStringLiteral("listItemAboutVersion"), {} }, { QStringLiteral("listItemTechnicalSupport"), {} },
                { QStringLiteral("buttonShowLogFiles"), QStringLiteral("Show log files") } },
            QStringLiteral("the about item open, the page scrolled to its end"),
            [](TestClient& client) {
                const QQuickItem* about = client.item(QStringLiteral("listItemAboutKorvanta"));
                const QQuickItem* column = client.item(QStringLiteral("listSubViewGeneralSettingsColumn"));
                // Scrolled once the about item has grown to its full height.
                const auto* growing = about ? about->property("heightAnimation").value<QObject*>() : nullptr;
                // The order of the terms matters, because one of them acts: the page is scrolled
                // from within the condition, and && lets that happen only once the about item is
                // expanded, its height animation has stopped and it is more than 300 high.
                // Scrolled earlier, the end would be worked out from a content height that was
                // still growing. The scroll repeats at each check until the column has stopped
                // moving.
                return settingsAtRest(client, 1) && about && about->property("expanded").toBool()
                    && !(growing && growing->property("running").toBool()) && about->height() > 300
                    && scrollGeneralSettings(client, true) && column
                    && !column->property("moving").toBool();
            } },
        { QStringLiteral("list-sub-view-general-feature-settings"),
            [](TestClient& client) {
                desktopSize(client);
                // The step before left the page at its end. The entry clicked next is reached from
                // the top, so the page goes back there first.
                scrollGeneralSettings(client, false);
                return client.clickWhenShown(QStringLiteral("listItemEnterGeneralFeatureSettings"));
            },
            View::Home,
            { { QStringLiteral("listSubViewGeneralFeatureSettings"), {} },
                { QStringLiteral("featureSetting_showReactionControlInMainMenu"), {} } },
            QStringLiteral("the feature settings pushed, at rest"),
            [](TestClient& client) { return settingsAtRest(client, 2); } },
        // The render benchmark after a short run: the report on the page, no circles left.
        { QStringLiteral("list-sub-view-benchmark"),
            [](TestClient& client) {
                desktopSize(client);
                // Goes back to the first page and from there to the general page, so the step does
                // not depend on how deep the stack was. The step before ended on the feature
                // settings at depth 2; after this the stack is on its way to depth 1.
                client.eval(QStringLiteral(
                    "(function () { const s = app.appStateViews.settingsOverlay.panel.stackView; "
                    "s.popToRoot(false); s.rootView.goToGeneralSettings() })()"));
                // The benchmark page is pushed from the general page, so that page has to have
                // arrived first. The same two values as in settingsAtRest() are asked for, without
                // those of the overlay, which is open already.
                if (!client.waitForEval(QStringLiteral(
                        "(function () { const s = app.appStateViews.settingsOverlay.panel.stackView; "
                        "return s.currentIndex === 1 && s.isAnimationFinished })()")))
                    return ::testing::AssertionFailure() << "the general page never came to rest";
                // Looked up after the page has come to rest, so that the item belongs to the page
                // that was just pushed and not to one that was popped.
                QQuickItem* about = client.item(QStringLiteral("listItemAboutKorvanta"));
                if (!about)
                    return ::testing::AssertionFailure() << "no about item";
                QMetaObject::invokeMethod(about, "goToBenchmark");
                QQuickItem* runner = nullptr;
                // The lambda assigns and tests in one go: the wait ends as soon as the runner
                // exists, and `runner` then holds it for the lines below.
                if (!client.waitFor([&] { return (runner = client.item(QStringLiteral("benchmarkRunner"))) != nullptr; }))
                    return ::testing::AssertionFailure() << "no benchmark page";
                // The duration has to be set before the run is started, as it is the run's own
                // setting; it keeps the step short.
                runner->setProperty("duration", 2);
                QMetaObject::invokeMethod(runner, "runBenchmark");
                // The call above is made directly, as both objects live in the same thread, so the
                // run has been asked for by the time `active` is first read. The wait has its own,
                // much longer limit of 120000, because a run takes more time than a view needs to
                // settle.
                if (!client.waitFor([&] { return !runner->property("active").toBool(); }, 120000))
                    return ::testing::AssertionFailure() << "the run never ended";
                // The controls are asked to show after the run, because the condition of the step
                // waits for them at full opacity, next to the report.
                client.item(QStringLiteral("benchmarkPageArea"))->setProperty("showControls", true);
                return ::testing::AssertionSuccess();
            },
            View::Home,
            { { QStringLiteral("listSubViewBenchmark"), {} },
                { QStringLiteral("buttonRunBenchmark"), QStringLiteral("Run Benchmark") },
                { QStringLiteral("benchmarkResultsText"), {} } },
            QStringLiteral("a run ended: the report shown, no circles"),
            [](TestClient& client) {
                const QQuickItem* area = client.item(QStringLiteral("benchmarkPageArea"));
                const QQuickItem* controls = client.item(QStringLiteral("benchmarkControls"));
                // The benchmark page lies at depth 2, behind the general page. The opacities are
                // compared with exactly 1.0, so a fade that is still under way, at 0.98 for
                // example, keeps the wait going.
                return settingsAtRest(client, 2) && area && area->property("circleCount").toInt() == 0
                    && area->opacity() == 1.0 && controls && controls->opacity() == 1.0;
            } },
        { QStringLiteral("settings-general"),
            [](TestClient& client) {
                // The window is opened only if it is not open yet. The panel is chosen before it
                // opens, so that it does not come up on another page, and set once more after the
                // branch for a window that was open before.
                if (!client.eval(QStringLiteral("app.advancedSettingsOpen")).toBool()) {
                    client.eval(QStringLiteral("app.advancedSettingsPanel = 0"));
                    client.eval(QStringLiteral("app.advancedSettingsOpen = true"));
                }
                client.eval(QStringLiteral("app.advancedSettingsPanel = 0"));
                return ::testing::AssertionSuccess();
            },
            View::Home, { { QStringLiteral("settingsGeneral"), {} }, { QStringLiteral("checkBoxExperimentalFeatures"), {} } },
            QStringLiteral("the settings window on its general page"),
            [](TestClient& client) {
                // The size is part of the condition: the window has to be exposed and exactly 1100
                // by 670. An exposed window that is still at another size keeps the wait going, so
                // that the pictures of the settings pages have one size.
                const QQuickWindow* window = screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings"));
                return window && window->size() == QSize(1100, 670);
            },
            [](TestClient&) { return screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings")); } },
        { QStringLiteral("settings-audio"),
            [](TestClient& client) {
                // The window stays open from the step before and changes its page through the
                // index alone. This step and the ones up to settings-about therefore need
                // settings-general to have run first.
                client.eval(QStringLiteral("app.advancedSettingsPanel = 1"));
                return ::testing::AssertionSuccess();
            },
            View::Home, { { QStringLiteral("settingsAudio"), {} }, { QStringLiteral("checkBoxPushToTalk"), {} } },
            QStringLiteral("the settings window on its audio page"),
            [](TestClient& client) {
                const QQuickWindow* window = screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings"));
                return window && window->size() == QSize(1100, 670);
            },
            [](TestClient&) { return screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings")); } },
        { QStringLiteral("settings-video"),
            [](TestClient& client) {
                client.eval(QStringLiteral("app.advancedSettingsPanel = 2"));
                return ::testing::AssertionSuccess();
            },
            View::Home, { { QStringLiteral("settingsVideo"), {} }, { QStringLiteral("checkBoxMirrorLocalVideo"), {} } },
            QStringLiteral("the settings window on its video page"),
            [](TestClient& client) {
                const QQuickWindow* window = screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings"));
                return window && window->size() == QSize(1100, 670);
            },
            [](TestClient&) { return screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings")); } },
        { QStringLiteral("settings-appearance"),
            [](TestClient& client) {
                client.eval(QStringLiteral("app.advancedSettingsPanel = 3"));
                return ::testing::AssertionSuccess();
            },
            View::Home, { { QStringLiteral("settingsAppearance"), {} }, { QStringLiteral("checkBoxShowSpectators"), {} } },
            QStringLiteral("the settings window on its appearance page"),
            [](TestClient& client) {
                const QQuickWindow* window = screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings"));
                return window && window->size() == QSize(1100, 670);
            },
            [](TestClient&) { return screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings")); } },
        { QStringLiteral("settings-accessibility"),
            [](TestClient& client) {
                client.eval(QStringLiteral("app.advancedSettingsPanel = 4"));
                return ::testing::AssertionSuccess();
            },
            View::Home, { { QStringLiteral("settingsAccessibility"), {} }, { QStringLiteral("selectFontSizeInterface"), {} } },
            QStringLiteral("the settings window on its accessibility page"),
            [](TestClient& client) {
                const QQuickWindow* window = screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings"));
                return window && window->size() == QSize(1100, 670);
            },
            [](TestClient&) { return screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings")); } },
        { QStringLiteral("settings-help"),
            [](TestClient& client) {
                // The index goes from 4 to 6: the walk has no step for the page at 5. The numbers
                // are those of the window's panels, not a count of the steps, so they cannot
                // simply be renumbered here.
                client.eval(QStringLiteral("app.advancedSettingsPanel = 6"));
                return ::testing::AssertionSuccess();
            },
            View::Home, { { QStringLiteral("settingsHelp"), {} }, { QStringLiteral("helpCardFirstSteps"), {} } },
            QStringLiteral("the settings window on its help page"),
            [](TestClient& client) {
                const QQuickWindow* window = screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings"));
                return window && window->size() == QSize(1100, 670);
            },
            [](TestClient&) { return screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings")); } },
        { QStringLiteral("settings-about"),
            [](TestClient& client) {
                client.eval(QStringLiteral("app.advancedSettingsPanel = 7"));
                return ::testing::AssertionSuccess();
            },
            View::Home, { { QStringLiteral("settingsAbout"), {} }, { QStringLiteral("settingsAboutVersion"), {} } },
            QStringLiteral("the settings window on its about page"),
            [](TestClient& client) {
                const QQuickWindow* window = screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings"));
                return window && window->size() == QSize(1100, 670);
            },
            [](TestClient&) { return screenshotwalk::exposedWindow(QStringLiteral("windowAdvancedSettings")); } },
        { QStringLiteral("list-sub-view-feature-previews"),
            [](TestClient& client) {
                desktopSize(client);
                // The separate settings window closes first. The overlay over home has stayed open
                // behind it, which is why the script below can use its stack at once.
                client.eval(QStringLiteral("app.advancedSettingsOpen = false"));
                // Back on the first page, which raises its entry's signal (the window has just been
                // resized and the page is being laid out anew).
                client.eval(QStringLiteral(
                    "(function () { const s = app.appStateViews.settingsOverlay.panel.stackView; "
                    "s.popToRoot(false); s.rootView.goToFeaturePreviews() })()"));
                return ::testing::AssertionSuccess();
            },
            View::Home,
            { { QStringLiteral("listSubViewFeaturePreviews"), {} },
                { QStringLiteral("featurePreviewsTitle"), {} } },
            QStringLiteral("the feature previews pushed, at rest"),
            [](TestClient& client) { return settingsAtRest(client, 1); } },
        { QStringLiteral("list-sub-view-accessibility-settings"),
            [](TestClient& client) {
                desktopSize(client);
                // Pops to the first page before it enters the next one, so the page lands at depth
                // 1 whatever was open before. Without the pop, it would come to lie on top of the
                // feature previews and the condition would not be met.
                client.eval(QStringLiteral(
                    "(function () { const s = app.appStateViews.settingsOverlay.panel.stackView; "
                    "s.popToRoot(false); s.rootView.goToAccessibilitySettings() })()"));
                return ::testing::AssertionSuccess();
            },
            View::Home,
            { { QStringLiteral("listSubViewAccessibilitySettings"), {} },
                { QStringLiteral("listItemFontSizeInterface"), {} },
                { QStringLiteral("listItemEnterKeyboardShortcuts"), {} } },
            QStringLiteral("the accessibility page pushed, at rest"),
            [](TestClient& client) { return settingsAtRest(client, 1); } },
        { QStringLiteral("list-sub-view-keyboard-shortcuts"),
            [](TestClient& client) {
                desktopSize(client);
                // Goes on from the accessibility page the step before left open, as the entry is
                // on that page. The new page is pushed on top of it, hence depth 2 in the
                // condition.
                return client.clickWhenShown(QStringLiteral("listItemEnterKeyboardShortcuts"));
            },
            View::Home,
            { { QStringLiteral("listSubViewKeyboardShortcuts"), {} },
                { QStringLiteral("keyboardShortcut_microphoneMuteToggle"), {} } },
            QStringLiteral("the keyboard shortcut list pushed, at rest"),
            [](TestClient& client) { return settingsAtRest(client, 2); } },
        { QStringLiteral("list-sub-view-audio-settings"),
            [](TestClient& client) {
                desktopSize(client);
                // The keyboard shortcuts lie at depth 2, so the stack goes back to its first page
                // before the audio page is entered. The two steps after this one then click their
                // way down from here, to depth 2 and depth 3.
                client.eval(QStringLiteral(
                    "(function () { const s = app.appStateViews.settingsOverlay.panel.stackView; "
                    "s.popToRoot(false); s.rootView.goToAudioSettings() })()"));
                return ::testing::AssertionSuccess();
            },
            View::Home,
            { { QStringLiteral("listSubViewAudioSettings"), {} },
                { QStringLiteral("listItemAccordionMicrophone"), {} },
                { QStringLiteral("listItemAccordionSpeaker"), {} } },
            QStringLiteral("the audio page pushed, at rest"),
            [](TestClient& client) { return settingsAtRest(client, 1); } },
        { QStringLiteral("list-sub-view-expert-audio-settings"),
            [](TestClient& client) { return client.clickWhenShown(QStringLiteral("listItemEnterExpertAudioSettings")); },
            View::Home,
            { { QStringLiteral("listSubViewExpertAudioSettings"), {} },
                { QStringLiteral("listItemAccordionVoiceActivationSettings"), {} },
                { QStringLiteral("listItemEnterAudioProcessingSettings"), {} } },
            QStringLiteral("the advanced audio page pushed, at rest"),
            [](TestClient& client) { return settingsAtRest(client, 2); } },
        { QStringLiteral("list-sub-view-expert-audio-processing-settings"),
            [](TestClient& client) {
                // The entry is on the advanced audio page that the step before opened. This is the
                // deepest page of the walk: audio at 1, advanced audio at 2, signal processing at
                // 3.
                return client.clickWhenShown(QStringLiteral("listItemEnterAudioProcessingSettings"));
            },
            View::Home,
            { { QStringLiteral("listSubViewExpertAudioProcessingSettings"), {} },
                { QStringLiteral("checkBoxAudioProcessingVolumeGate"), {} },
                { QStringLiteral("checkBoxAudioProcessingNoiseRemoval"), {} } },
            QStringLiteral("the signal processing page pushed, at rest"),
            [](TestClient& client) { return settingsAtRest(client, 3); } },
        { QStringLiteral("list-sub-view-video-settings"),
            [](TestClient& client) {
                desktopSize(client);
                client.eval(QStringLiteral(
                    "(function () { const s = app.appStateViews.settingsOverlay.panel.stackView; "
                    "s.popToRoot(false); s.rootView.goToVideoSettings() })()"));
                return ::testing::AssertionSuccess();
            },
            View::Home,
            { { QStringLiteral("listSubViewVideoSettings"), {} },
                { QStringLiteral("listItemVideoDeviceSelection"), {} },
                { QStringLiteral("listItemAccordionScreenShareQuality"), {} } },
            QStringLiteral("the video page pushed, at rest"),
            [](TestClient& client) { return settingsAtRest(client, 1); } },
        // Without the tree preview the rooms are a folder browser at the top of the structure.
        { QStringLiteral("home-room-list-list"),
            [](TestClient& client) {
                // The settings overlay, pictured before, closes first.
                client.eval(QStringLiteral("app.appStateViews.settingsOverlay.close()"));
                // Waits for the panel to become invisible and not just for the overlay to be told
                // to close, since a panel still on its way out would lie over the room list in the
                // picture.
                if (!client.waitForEval(QStringLiteral("!app.appStateViews.settingsOverlay.panel.visible")))
                    return ::testing::AssertionFailure() << "the settings overlay did not close";
                return ::testing::AssertionSuccess();
            },
            View::Home,
            { { QStringLiteral("homeViewRoomList"), {} },
                { QStringLiteral("pushViewRoomListStructured"), {} } },
            QStringLiteral("the folder browser at the top, its rows loaded"),
            [](TestClient& client) {
                // The list being at rest does not mean that its rows are, as they load one by one.
                // A folder and a room at the top level are checked in its place: the headquarters
                // and demo-room.
                return roomListAtRest(client, QStringLiteral("pushViewRoomListStructured"))
                    && roomRowLoaded(client, QStringLiteral("pushViewRow_headquarters"))
                    && roomRowLoaded(client, QStringLiteral("pushViewRow_demo-room"));
            } },
        // With it, the tree with the headquarters opened.
        { QStringLiteral("home-room-list-tree"),
            [](TestClient& client) {
                // The setting is switched while the app runs, and the model of the tree comes into
                // being as a result. The wait for it is needed because the script after it calls a
                // method of the model, which fails on null.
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
                // The row of hq-engineering is asked for because it shows that the headquarters,
                // opened by the action, really lists its rooms; demo-room's row shows the same for
                // the top level.
                return roomListAtRest(client, QStringLiteral("treeViewRoomListStructured"))
                    && roomRowLoaded(client, QStringLiteral("treeViewRow_hq-engineering"))
                    && roomRowLoaded(client, QStringLiteral("treeViewRow_demo-room"));
            } },
        // Two letters start the search: the people whose name or city has a word beginning so.
        { QStringLiteral("dialog-platform-search"),
            [](TestClient& client) {
                desktopSize(client);
                // The result is declared in the if itself, so it can be handed back with its own
                // message when the click fails. The same form recurs in later steps that have
                // several actions.
                if (::testing::AssertionResult clicked
                    = client.clickWhenShown(QStringLiteral("homeViewSearchButton"));
                    !clicked)
                    return clicked;
                QQuickItem* field = client.visibleItem(QStringLiteral("platformSearchInput"));
                if (!field)
                    return ::testing::AssertionFailure() << "the search did not open";
                // The click puts the focus into the field; the text typed next goes to whatever
                // has the focus.
                client.click(field);
                // "Ha" finds Margaret Hamilton by her surname. Katherine Johnson has no word in
                // her name that begins so, which leaves her city as the match; the pair covers
                // both ways of finding someone.
                client.typeText(QStringLiteral("Ha"));
                return ::testing::AssertionSuccess();
            },
            View::Home,
            { { QStringLiteral("platformSearchInput"), QStringLiteral("Ha") },
                { QStringLiteral("platformSearchUsers"), {} } },
            QStringLiteral("the search open with its results for \"Ha\", their rows shown, each row "
                           "holding its lines"),
            [](TestClient& client) {
                // The dialog at rest is not enough, since the results come later than the dialog.
                // The content has to be in its "results" state, the two names have to be exactly
                // the expected ones, and their rows have to be high enough for their text.
                const QQuickItem* content = client.item(QStringLiteral("platformSearchContent"));
                return dialogAtRest(client, QStringLiteral("dialogPlatformSearch")) && content
                    && content->property("state").toString() == QStringLiteral("results")
                    && searchResults(client, QStringLiteral("platformSearchUsers"), "platformUser")
                    == QStringList { QStringLiteral("Director Margaret Hamilton"),
                           QStringLiteral("Katherine Johnson") }
                    && searchRowsHoldTheirLines(client, QStringLiteral("platformSearchUsers"));
            } },
        { QStringLiteral("dialog-room-details"),
            [](TestClient& client) {
                if (::testing::AssertionResult closed
                    = closeDialog(client, QStringLiteral("dialogPlatformSearch"));
                    !closed)
                    return closed;
                desktopSize(client);
                // As a room's menu opens them.
                client.eval(QStringLiteral(
                    "(function () { const rooms = App.platformManager.roomModel; "
                    "for (let i = 0; i < rooms.rowCount(); ++i) { const r = rooms.data(rooms.index(i, 0)); "
                    "if (r && r.id === 'demo-room') app.openRoomDetailsDialog(r, 0) } })()"));
                // The script opens nothing if demo-room is not in the model, and the action does
                // not notice that. It shows in the step's condition, which waits for the dialog
                // and is then not met.
                return ::testing::AssertionSuccess();
            },
            View::Home,
            { { QStringLiteral("roomDetailTitle"), QStringLiteral("Demo Room") },
                { QStringLiteral("roomDetailSubroomList"), {} } },
            QStringLiteral("demo-room's details open with its groups listed"),
            [](TestClient& client) {
                // The dialog can open before the room's groups have arrived, so the list's count
                // is checked too. At least two are asked for, which leaves room for more.
                const QQuickItem* groups = client.item(QStringLiteral("roomDetailSubroomList"));
                return dialogAtRest(client, QStringLiteral("dialogRoomDetail")) && groups
                    && groups->property("count").toInt() >= 2;
            } },
        // The platform holds the join: the connecting view, past its five seconds, with its notice.
        { QStringLiteral("connecting-notice"),
            [](TestClient& client) {
                if (::testing::AssertionResult closed
                    = closeDialog(client, QStringLiteral("dialogRoomDetail"));
                    !closed)
                    return closed;
                // The platform has to hold ada's join before she asks for it; the other way round
                // the join could be through before the hold takes effect, and the connecting view
                // would be gone too soon. The reply's "ok" is checked, as without the hold the
                // notice would not appear.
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
                // timedOut is the view's own word that its limit has passed. The busy indicator
                // has to exist and be hidden: a missing one does not count, so a renamed item is
                // noticed rather than taken for hidden.
                const QQuickItem* view = client.item(QStringLiteral("connectingView"));
                const QQuickItem* busy = client.item(QStringLiteral("appStateBusyIndicator"));
                return view && view->property("timedOut").toBool() && busy && !busy->isVisible();
            } },
        { QStringLiteral("stage-alone"),
            [](TestClient& client) {
                // Lets go of the join that the step before had held. No new join is sent: the one
                // that was waiting goes through, and the wait for the stage shows that it did.
                client.platformControl(QJsonObject { { "cmd", "releaseJoin" } });
                return client.waitForViewState(View::Stage);
            },
            View::Stage,
            { { QStringLiteral("stageView"), {} }, { QStringLiteral("stageLayoutGalleryView"), {} } },
            QStringLiteral("ada alone in demo-room"),
            [](TestClient& client) {
                // The list of users has to be ada and nobody else. `self` is tested first, so that
                // a model without ada does not get as far as comparing a list that holds a null.
                const User* self = client.app().userModel()->self();
                return client.app().clientService()->roomId() == QStringLiteral("demo-room") && self
                    && client.app().userModel()->users() == QList<User*> { client.app().userModel()->self() };
            } },
        // Shortly after entering with the microphone off, the offer to turn it on.
        { QStringLiteral("dialog-microphone-alert"),
            [](TestClient& client) {
                // Nothing is clicked here: the alert comes up by itself after entering, and the
                // action only sets the size. The waiting is left to the condition.
                desktopSize(client);
                return ::testing::AssertionSuccess();
            },
            View::Stage,
            { { QStringLiteral("buttonMicrophoneAlertTurnOn"), QStringLiteral("Turn on my microphone") },
                { QStringLiteral("buttonMicrophoneAlertKeepOff"), QStringLiteral("Keep my microphone off") } },
            QStringLiteral("the microphone alert open under the main menu"), microphoneAlertAtRest },
        // The leave alert with the meeting rating (a developer feature in this build).
        { QStringLiteral("dialog-leave-room-rating"),
            [](TestClient& client) {
                if (::testing::AssertionResult kept
                    = client.clickWhenShown(QStringLiteral("buttonMicrophoneAlertKeepOff"));
                    !kept)
                    return kept;
                // The loader's `active` is waited for, so the alert has been unloaded before the
                // leave alert opens and the two do not appear in one picture.
                if (!client.waitFor([&] {
                        const QQuickItem* loader = client.item(QStringLiteral("dialogMicrophoneAlert"));
                        return loader && !loader->property("active").toBool();
                    }))
                    return ::testing::AssertionFailure() << "the microphone alert stays";
                // Developer mode has to be allowed before it is switched on, and on before the
                // dialog opens, because the rating in it depends on the mode. The next step
                // switches it off again.
                client.app().allowDevModeForTesting();
                client.app().setDevMode(true);
                desktopSize(client);
                client.eval(QStringLiteral("app.dialogLeaveRoom.open()"));
                return ::testing::AssertionSuccess();
            },
            View::Stage,
            { { QStringLiteral("dialogLeaveRoomAlert"), {} }, { QStringLiteral("listItemSurveyDisruptor"), {} },
                { QStringLiteral("customerRatingButton3"), QStringLiteral("3") } },
            QStringLiteral("the leave alert open with the five ratings"),
            [](TestClient& client) { return dialogAtRest(client, QStringLiteral("dialogLeaveRoom")); } },
        { QStringLiteral("stage-with-grace"),
            [](TestClient& client) {
                if (::testing::AssertionResult closed = closeDialog(client, QStringLiteral("dialogLeaveRoom"));
                    !closed)
                    return closed;
                // Developer mode was on for the rating alone. It goes off before grace comes in,
                // so that the pictures of the stage show what an ordinary user sees.
                client.app().setDevMode(false);
                return startGrace(client, QStringLiteral("demo-room"));
            },
            View::Stage,
            { { QStringLiteral("stageView"), {} }, { QStringLiteral("videoGrid"), {} } },
            QStringLiteral("grace in the room with ada, a resting tile each"),
            [](TestClient& client) {
                // Grace has to be in the model, past the waiting room, and two tiles have to be at
                // rest. Her user can be there before her tile has settled, so the count of tiles
                // is needed as well.
                const User* graceUser = userById(client, QStringLiteral("user-grace"));
                return graceUser && !graceUser->inWaitingRoom()
                    && screenshotwalk::restingItems(QStringLiteral("videoGridTile")) == 2;
            } },
        // Ada's menu for grace, at grace's tile.
        { QStringLiteral("menu-user-context"),
            [](TestClient& client) {
                desktopSize(client);
                QObject* menu = client.eval(QStringLiteral("app.dialogUserContext")).value<QObject*>();
                QObject* graceUser = userById(client, QStringLiteral("user-grace"));
                // The tile is looked up after the size has been set, as the menu is placed at it.
                // All three objects are needed for the call below, so a missing one ends the step
                // here with a message.
                QQuickItem* tile = tileOf(client.window()->contentItem(), QStringLiteral("user-grace"));
                if (!menu || !graceUser || !tile)
                    return ::testing::AssertionFailure() << "no menu, grace or tile of grace";
                // A function written in QML takes its untyped parameters as QVariant, so each
                // argument is wrapped in one; with plain types the call would find no matching
                // method. The tile goes in as a QObject* inside its QVariant.
                QMetaObject::invokeMethod(menu, "openAtItem", Q_ARG(QVariant, QVariant::fromValue(graceUser)),
                    Q_ARG(QVariant, QVariant::fromValue<QObject*>(tile)),
                    Q_ARG(QVariant, QStringLiteral("default")));
                return ::testing::AssertionSuccess();
            },
            View::Stage,
            { { QStringLiteral("dialogUserContextEntries"), {} },
                { QStringLiteral("userContextAllowMicrophone"), {} } },
            QStringLiteral("the menu for grace open and done opening, inside the window"),
            [](TestClient& client) {
                return userMenuAtRest(client)
                    && withinWindowWidth(client, QStringLiteral("dialogUserContextEntries"));
            } },
    };
    // The steps of the table come in here, between grace's menu and her message. Both neighbours
    // count on that: the first sidebar step closes the menu, and dm-feed closes the last sidebar.
    for (const SidebarPanel& entry : sidebarPanels)
        steps.push_back(sidebarStep(entry));
    steps.insert(steps.end(),
        {
            // A short message from grace, the sidebar closed so that the feed has the stage's edge.
            { QStringLiteral("dm-feed"),
                [](TestClient& client) {
                    // The rooms panel is still open from the last step of the table. It has to be
                    // out of the way before the message comes, as the feed lies at the edge the
                    // sidebar takes up.
                    if (::testing::AssertionResult closed = closeSidebar(client); !closed)
                        return closed;
                    desktopSize(client);
                    // The message is sent by grace's probe, so it takes the real way over the
                    // platform to ada. The pointer is null if grace was stopped or not started;
                    // the step then fails with that reason instead of using it.
                    return grace
                        ? grace->command(QStringLiteral("dm user user-ada Could you share the agenda?"))
                        : ::testing::AssertionFailure() << "grace is not in the room";
                },
                View::Stage,
                { { QStringLiteral("stageDirectMessageFeed"), {} },
                    { QStringLiteral("panelDirectMessagePreview"), {} },
                    { QStringLiteral("panelDirectMessagePreviewBody"), {} } },
                QStringLiteral("grace's message in the feed, from her, its card inside the window"),
                [](TestClient& client) {
                    // The sender's name is compared by its beginning, so a surname after it does
                    // not matter. The card is also held against the window's width, because it
                    // sits at the edge and could reach past it.
                    const QQuickItem* sender = client.item(QStringLiteral("panelDirectMessagePreviewSender"));
                    return sender && sender->property("text").toString().startsWith(QStringLiteral("Grace"))
                        && withinWindowWidth(client, QStringLiteral("panelDirectMessagePreview"));
                } },
            { QStringLiteral("waiting-room"),
                [](TestClient& client) {
                    // Grace's message is read: its card closes.
                    if (client.item(QStringLiteral("stageDirectMessageFeed"))) {
                        if (::testing::AssertionResult closed
                            = client.clickWhenShown(QStringLiteral("panelDirectMessagePreviewClose"));
                            !closed)
                            return closed;
                        // The feed goes away once its last message is closed. Waiting for that
                        // keeps the card out of the pictures of the waiting room.
                        if (!client.waitFor([&] {
                                return client.item(QStringLiteral("stageDirectMessageFeed")) == nullptr;
                            }))
                            return ::testing::AssertionFailure() << "the message feed did not close";
                    }
                    // Grace leaves demo-room before ada does, and a new probe is started for the
                    // next room further down. The pointer would otherwise be overwritten while the
                    // first probe still ran.
                    stopGrace(client);
                    ClientService* service = client.app().clientService();
                    service->joinRoom(QStringLiteral("waiting-room"));
                    // The room id is waited for before the view state. Ada comes from demo-room
                    // and is on the stage already, so a wait for the stage alone could be over
                    // before she has changed rooms.
                    if (!client.waitFor([&] { return service->roomId() == QStringLiteral("waiting-room"); }))
                        return ::testing::AssertionFailure() << "ada is not in waiting-room";
                    const ::testing::AssertionResult onStage = client.waitForViewState(View::Stage);
                    // Grace follows only once ada is on the stage. Ada then sees her arrive, which
                    // is what the snackbar tells of.
                    return onStage ? startGrace(client, QStringLiteral("waiting-room")) : onStage;
                },
                View::Stage,
                { { QStringLiteral("stageView"), {} }, { QStringLiteral("snackbarWaitingUserJoin"), {} } },
                QStringLiteral("ada in waiting-room, grace waiting there and told in a snackbar"),
                [](TestClient& client) {
                    // inWaitingRoom() has to be true here, the opposite of the stage-with-grace
                    // step: grace is listed among the users of the room but has not been let in.
                    const User* graceUser = userById(client, QStringLiteral("user-grace"));
                    return client.app().clientService()->roomId() == QStringLiteral("waiting-room")
                        && graceUser && graceUser->inWaitingRoom()
                        && screenshotwalk::snackbarShows(client, QStringLiteral("snackbarWaitingUserJoin"));
                } },
            // The snackbar's click opens the waiting room control with grace to admit.
            { QStringLiteral("sidebar-waiting-room"),
                [](TestClient& client) {
                    desktopSize(client);
                    QQuickItem* loader = client.item(QStringLiteral("snackbarWaitingUserJoin"));
                    // The named item is the loader, and the card that takes the click is what it
                    // has loaded. If the snackbar has gone in the meantime there is no card, and
                    // the step says so.
                    QQuickItem* card = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
                    if (!card)
                        return ::testing::AssertionFailure() << "the snackbar of the waiting user is gone";
                    client.click(card);
                    return ::testing::AssertionSuccess();
                },
                View::Stage,
                { { QStringLiteral("panelSidebarWaitingRoomControl"), {} },
                    { QStringLiteral("waitingUser_user-grace"), {} } },
                QStringLiteral("the sidebar slid in with the waiting room control, grace listed, the snackbar "
                               "gone, the waiting room tab's chip inside its tab"),
                [](TestClient& client) {
                    const QQuickItem* loader = client.item(QStringLiteral("snackbarWaitingUserJoin"));
                    const auto* card = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
                    const QQuickItem* control = client.item(QStringLiteral("panelSidebarWaitingRoomControl"));
                    // The control has a stack of its own. While it is busy, a page is still moving
                    // in it, even though the sidebar around it has already come to rest.
                    const QObject* stack
                        = control ? control->property("stackView").value<QObject*>() : nullptr;
                    QQuickItem* tab = client.item(QStringLiteral("headerTabWaitingRoom"));
                    // The chip is checked only if the waiting room's tab shows; without the tab
                    // the term is true. With the tab showing, the chip has to be found in it and
                    // lie within its width: a missing chip gives an empty rectangle and with it
                    // false.
                    return sidebarAtRest(client, QStringLiteral("multi_panel_sidebar_room"),
                               QStringLiteral("sidebarPanelCurrentRoom"))
                        && !(card && card->isVisible()) && stack && !stack->property("busy").toBool()
                        && (!tab || !tab->isVisible()
                            || withinWidthOf(screenshotwalk::findItem(tab, QStringLiteral("headerChipWaitingUsers")), tab));
                } },
            { QStringLiteral("room-error"),
                [](TestClient& client) {
                    // Ends grace's stay in the waiting room before ada leaves it. The unknown room
                    // then has ada alone, and no snackbar about grace can come up in the picture.
                    stopGrace(client);
                    client.app().clientService()->joinRoom(QStringLiteral("no-such-room"), {});
                    return client.waitForViewState(View::RoomError);
                },
                View::RoomError,
                { { QStringLiteral("roomErrorView"), {} },
                    { QStringLiteral("appStateErrorTitle"), QStringLiteral("Unexpected error occurred") } },
                QStringLiteral("ada put out of an unknown room"), {} },
            // The developers' device simulator: its gallery of the seven devices, in developer mode.
            { QStringLiteral("device-central"),
                [](TestClient& client) {
                    client.app().allowDevModeForTesting();
                    client.app().setDevMode(true);
                    // This toggles the gallery, so it counts on the gallery being closed until
                    // now; called a second time it would close the window again. Developer mode is
                    // switched on just before it, since the walk had switched it off after the
                    // rating.
                    client.eval(QStringLiteral("app.deviceCentral.toggleGallery()"));
                    return ::testing::AssertionSuccess();
                },
                View::RoomError,
                { { QStringLiteral("deviceCentralCard0"), {} }, { QStringLiteral("deviceCentralCard6"), {} },
                    { QStringLiteral("deviceCentralShowSafeArea"), {} } },
                QStringLiteral("the gallery window of device central open, no device selected"),
                [](TestClient& client) {
                    // The app's own flags say that the gallery is meant to be open with no device
                    // chosen; the window being exposed says that it is on the screen. Both are
                    // needed, as the flag changes before the window appears.
                    return client
                               .eval(QStringLiteral("app.deviceCentral.showDeviceGalleryWindow"
                                                    " && !app.deviceCentral.isPretendingDevice"))
                               .toBool()
                        && screenshotwalk::exposedWindow(QStringLiteral("deviceCentralGallery")) != nullptr;
                },
                [](TestClient&) {
                    return screenshotwalk::exposedWindow(QStringLiteral("deviceCentralGallery"));
                } },
        });
    return steps;
}

// Adds nothing to ClientTest, which provides the `client` used below; it gives the test a suite
// name of its own, by which it can be picked when tests are run.
class ScreenshotWalk : public ClientTest { };

TEST_F(ScreenshotWalk, EveryStepInEveryTheme)
{
    // The table is built for this one call and handed over whole; the actions and conditions in it
    // run inside walkThrough(), which is given the client to run them on.
    screenshotwalk::walkThrough(client, {}, walkSteps());
    // A walk that ends early may not have reached the step that stops grace. The pointer is global
    // to the file, so it is cleared here too and does not outlive the probe that the harness ends.
    grace = nullptr;
}

} // namespace

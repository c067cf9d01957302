// The sidebar's lists against bare Qt Quick over the same models, in one offscreen window under the
// real application object; the records go straight into the application's own models:
// - participants: the room's participant panel (PanelSidebarParticipantListRoom) over 500 users in
//   20 groups until every person row has loaded, beside a Repeater of one Text per user under one
//   Text per group. Goal: at most 10x.
// - participant updates: 2,000 updates (talking, hand, state, group) to the loaded panel until
//   every row is loaded again, beside the same updates under the bare list. Goal: at most 3x.
// - chat: the group chat panel over 10,000 messages from 20 senders, open at its newest end until
//   the messages in view are made, beside a bottom-to-top ListView of Texts over a ChatProxyModel
//   with the same filter. Goal: at most 3x.
// - room tree: Home's tree of 2,000 rooms in 100 departments, all expanded, until the rows in view
//   are loaded, beside a ListView of Texts over the same structure model. Goal: at most 4x.
// The panels are loaded on their own beside one main window object (`app`) that holds the main
// window's shared models as it makes them (the groups, the group chat, the room tree), the answers
// of a moderator's helpers and the feature flags of a company with many rooms. CPU time of the
// whole process, with the rendering of the software scene graph.
//
//   QT_QPA_PLATFORM=offscreen build/bench/sidebar/sidebar_bench --benchmark_repetitions=3

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qml_test_app.h"
#include "ratio_reporter.h"
#include "roomstate/chat_model.h"
#include "roomstate/chat_msg_info.h"
#include "roomstate/room_info.h"
#include "roomstate/room_model.h"
#include "roomstate/subroom_info.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user_info.h"
#include "roomstate/user_model.h"

namespace {

constexpr int userCount = 500;
constexpr int groupCount = 20;
constexpr int updateCount = 2000;
constexpr int updateBatch = 50; // updates the user stream delivers between two event-loop turns
constexpr int messageCount = 10000;
constexpr int senderCount = 20;
constexpr int departmentCount = 100;
constexpr int roomCount = 2000;
constexpr int panelWidth = 360;
constexpr int panelHeight = 900;
// How long a side may take to settle before its run is given up (a hang, not a measurement).
constexpr qint64 settleLimitMs = 300000;

// ---- the records ----------------------------------------------------------------------------------

QString groupId(int g)
{
    return QStringLiteral("group-%1").arg(g);
}

// User 0 is the self user, a moderator in group 0; a few VIPs, raised hands, people on break,
// dial-in callers and muted microphones among the others.
UserInfo initialUser(int i)
{
    UserInfo info;
    info.id = QStringLiteral("user-%1").arg(i);
    info.name = QStringLiteral("Participant %1").arg((i * 7919) % 100000);
    info.city = QStringLiteral("Berlin");
    info.self = i == 0;
    info.canPromote = i == 0;
    info.subroomId = groupId(i % groupCount);
    info.vip = i % 13 == 4;
    info.audioAllowed = i % 7 != 6;
    info.videoAllowed = i % 11 != 3 || !info.audioAllowed; // no spectators: everybody is listed
    info.chatAllowed = true;
    info.canScreenshare = true;
    info.joinAllowed = true;
    info.source = i % 37 == 9 ? UserSource::DialIn : UserSource::App;
    info.handState = i % 9 == 5 ? UserHandState::Raised : UserHandState::Hidden;
    info.handStateChangeTime = info.handState == UserHandState::Raised ? qint64(i) : 0;
    info.bandwidthMode = UserBandwidthMode::Normal;
    info.state = i % 23 == 8 ? UserState::OnBreak : UserState::Connected;
    info.stageAppearanceTime = 1000 * qint64(i);
    return info;
}

struct Room {
    UserModel* users = nullptr;
    SubroomModel* groups = nullptr;
    ChatModel* chat = nullptr;
    RoomModel* rooms = nullptr;
    std::vector<UserInfo> infos;
    std::vector<bool> talking;
    int updates = 0;

    void fillUsers()
    {
        for (int g = 0; g < groupCount; ++g)
            groups->subroomUpdate(
                SubroomInfo { groupId(g), QStringLiteral("Group %1").arg(g + 1), quint32(g) });
        infos.clear();
        for (int i = 0; i < userCount; ++i) {
            infos.push_back(initialUser(i));
            users->userUpdate(infos.back());
            users->setUserTalking(infos.back().id, false);
        }
        talking.assign(userCount, false);
        updates = 0;
        QCoreApplication::processEvents();
    }

    // Update n goes to user 1 + (31 n mod 499), everybody but the self user in turn, and changes in
    // turn whether they talk, their hand, their state (on break and back) or their group.
    void update()
    {
        const int n = updates++;
        const int u = 1 + (n * 31) % (userCount - 1);
        UserInfo& info = infos[std::size_t(u)];
        switch (n % 4) {
        case 0:
            talking[std::size_t(u)] = !talking[std::size_t(u)];
            users->setUserTalking(info.id, talking[std::size_t(u)]);
            return;
        case 1:
            info.handState
                = info.handState == UserHandState::Raised ? UserHandState::Lowered : UserHandState::Raised;
            info.handStateChangeTime = 1000000 + n;
            break;
        case 2:
            info.state = info.state == UserState::Connected ? UserState::OnBreak : UserState::Connected;
            break;
        default:
            info.subroomId = groupId((info.subroomId.mid(6).toInt() + 7) % groupCount);
            break;
        }
        users->userUpdate(info);
    }

    // 10,000 messages to the self user's group, from 20 senders in turns of one to three messages
    // a minute apart, so that the chat groups some of them under one header.
    void fillChat()
    {
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000);
        int sender = 0;
        for (int m = 0; m < messageCount; ++m) {
            if (m % 3 != 1)
                sender = (sender + 7) % senderCount;
            const QString from = QStringLiteral("user-%1").arg(1 + sender);
            QString text = QStringLiteral("Message %1 of the group.").arg(m);
            for (int words = 0; words < m % 9; ++words)
                text += QStringLiteral(" More words to wrap the bubble over a second line");
            chat->addChatMsgWithTime(
                ChatMsgInfo(QStringLiteral("msg-%1").arg(m), from, QString(), ChatMsgType::RoomChat,
                    ChatMsgType::ToGroup, text, groupId(0), start.addSecs(60 * m), QString(), QString()),
                start.addSecs(60 * m));
        }
    }

    // 10 top-level departments, each with 9 departments below it; every department holds 20 static
    // rooms.
    void fillRooms()
    {
        QList<RoomInfo> infos;
        const auto department = [](int d) { return QStringLiteral("department-%1").arg(d); };
        int sort = 0;
        for (int d = 0; d < departmentCount; ++d) {
            RoomInfo info;
            info.id = department(d);
            info.name = QStringLiteral("Department %1").arg(d);
            info.parentId = d < 10 ? nilId() : department((d - 10) / 9);
            info.type = RoomType::Department;
            info.sortIndex = sort++;
            infos.push_back(info);
        }
        for (int r = 0; r < roomCount; ++r) {
            RoomInfo info;
            info.id = QStringLiteral("room-%1").arg(r);
            info.name = QStringLiteral("Room %1").arg(r);
            info.parentId = department(r % departmentCount);
            info.type = RoomType::StaticRoom;
            info.joinable = true;
            info.sortIndex = sort++;
            infos.push_back(info);
        }
        rooms->updateRooms(infos);
    }

    QStringList departmentIds() const
    {
        QStringList ids;
        for (int d = 0; d < departmentCount; ++d)
            ids << QStringLiteral("department-%1").arg(d);
        return ids;
    }
};

Room room;

// ---- the main window object and the documents -------------------------------------------------------

// Made once and put in the root context as `app`: every panel and every bare list reads its models
// from it, so both sides of a pair work over the same model objects.
const char* mainWindowDocument = R"(
import QtQuick
import qtvexo

QtObject {
    property QtObject selfUser: App.userModel.self
    property QtObject currentRoom: null
    property QtObject analytics: null
    property QtObject dialogUserContext: null
    property QtObject dialogSubroomContext: null
    // A moderator in a room whose people may raise hands.
    property QtObject helpers: QtObject {
        function localUserIsAllowedToDisplayRaisedHands() { return true }
        function canShowUserContextDialog(user) { return !!user }
        function canShowSubroomContextDialog(subroom) { return !!subroom }
        function localUserCanLowerRaisedHandOfUser(user, includeSelf) { return !!user }
    }
    property QtObject settings: QtObject {
        property QtObject showSpectatorsOnSidebar: QtObject { property bool value: false }
        property QtObject hideOnBreakUsers: QtObject { property bool value: false }
        property QtObject fontScaleFactorChat: QtObject { property real value: -1 }
        property QtObject fontScaleFactor: QtObject { property real value: 1 }
    }
    // A company with many rooms: list items load near the view only.
    property QtObject uiFeatureAccessManager: QtObject {
        property bool optimizePlatformListItemLoading: true
        property bool featureRoomListTreeViewAvailable: true
    }
    function getSubroomName(subroom, room) { return subroom ? subroom.name : "" }

    property QtObject subroomProxyModel: SubroomProxyModel { sourceModel: App.subroomModel }
    property QtObject groupChatMasterProxyModel: ChatMasterProxyModel {
        acceptedMessageTypes: [ChatMsgType.RoomChat]
        filterSubroomId: App.userModel.self ? App.userModel.self.subroomId : ""
        sourceModel: App.chatModel
    }
    property QtObject flatPlatformRoomStructureModel: FlatPlatformRoomStructureModel {
        sourceModel: App.platformManager.roomModel
    }
    // The bare chat list's model: the plain proxy with the master's filter.
    property QtObject bareChatModel: ChatProxyModel {
        acceptedMessageTypes: [ChatMsgType.RoomChat]
        filterSubroomId: App.userModel.self ? App.userModel.self.subroomId : ""
        sourceModel: App.chatModel
    }
}
)";

const char* participantsDocument = R"(
import QtQuick
import Korvanta.Components

PanelSidebarParticipantListRoom {
    width: 360
    height: 900
}
)";

const char* bareParticipantsDocument = R"(
import QtQuick
import Korvanta.Models

Flickable {
    width: 360
    height: 900
    contentHeight: column.height
    clip: true
    readonly property alias column: column

    Column {
        id: column
        width: parent.width
        Repeater {
            model: app.subroomProxyModel
            delegate: Column {
                id: group
                required property var model
                readonly property QtObject subroom: model.subroom
                width: column.width
                Text { text: group.subroom ? group.subroom.name : "" }
                Repeater {
                    model: UserProxyModelBase { filterSubroomId: group.subroom ? group.subroom.id : "" }
                    delegate: Text {
                        required property var model
                        text: model.user ? model.user.name : ""
                    }
                }
            }
        }
    }
}
)";

const char* chatDocument = R"(
import QtQuick
import Korvanta.Components

PanelSidebarGroupChat {
    width: 360
    height: 900
}
)";

const char* bareChatDocument = R"(
import QtQuick

ListView {
    id: list
    width: 360
    height: 900
    clip: true
    verticalLayoutDirection: ListView.BottomToTop
    model: app.bareChatModel
    delegate: Text {
        required property QtObject chat
        width: list.width
        wrapMode: Text.Wrap
        text: chat.text
    }
}
)";

const char* treeDocument = R"(
import QtQuick
import Korvanta.Components
import Korvanta.UIKit

Flickable {
    width: 360
    height: 900
    contentHeight: tree.height
    readonly property alias tree: tree

    TreeViewRoomListStructured {
        id: tree
        width: parent.width
        denseLayout: true
    }
}
)";

const char* bareTreeDocument = R"(
import QtQuick

ListView {
    width: 360
    height: 900
    clip: true
    model: app.flatPlatformRoomStructureModel
    delegate: Text {
        required property var model
        width: ListView.view.width
        height: %1
        leftPadding: 8 + 16 * (model.depth - 1)
        verticalAlignment: Text.AlignVCenter
        text: model.data ? model.data.name : ""
    }
}
)";

// ---- the window and the waiting -----------------------------------------------------------------

QQmlEngine* runEngine = nullptr;
QQuickWindow* window = nullptr;
int treeRowHeight = 0;

struct Document {
    std::unique_ptr<QQmlComponent> component;
    QString error;
};

std::unique_ptr<QQmlComponent> compile(const QByteArray& text, const char* name, QString& error)
{
    auto component = std::make_unique<QQmlComponent>(runEngine);
    component->setData(text, QUrl::fromLocalFile(QStringLiteral("/bench/%1.qml").arg(QLatin1String(name))));
    if (component->isError()) {
        error = component->errorString();
        return nullptr;
    }
    return component;
}

// Creates the document's item in the window.
std::unique_ptr<QQuickItem> place(QQmlComponent& component, QString& error)
{
    std::unique_ptr<QObject> object(component.create());
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        error = object ? QStringLiteral("the document is not an item") : component.errorString();
        return nullptr;
    }
    object.release();
    item->setParentItem(window->contentItem());
    return std::unique_ptr<QQuickItem>(item);
}

void destroy(std::unique_ptr<QQuickItem>& item)
{
    item.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Turns the event loop, sleeping while nothing is due, until `done` holds; false after the limit.
bool settle(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    // Wakes the loop now and then, so that the limit holds even when nothing else happens.
    QTimer tick;
    tick.start(100);
    window->requestUpdate();
    while (!done()) {
        if (limit.elapsed() > settleLimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QObject* objectProperty(const QObject* object, const char* name)
{
    return object ? object->property(name).value<QObject*>() : nullptr;
}

QQuickItem* listItemAt(QObject* list, int index)
{
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
    return item;
}

int listIndexAt(QObject* list, qreal x, qreal y)
{
    int index = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, x), Q_ARG(qreal, y));
    return index;
}

// A list view at its beginning with the items at both edges of its view made (or, with fewer rows
// than fit, the last one).
bool listViewFilled(QQuickItem* list)
{
    if (!list || list->property("count").toInt() == 0 || !listItemAt(list, 0))
        return false;
    const qreal x = list->width() / 2;
    const qreal top = list->property("contentY").toReal();
    for (qreal y : { top + 1, top + list->height() - 1 }) {
        const int index = listIndexAt(list, x, y);
        if (index >= 0 && !listItemAt(list, index))
            return false;
        if (index < 0 && !listItemAt(list, list->property("count").toInt() - 1))
            return false;
    }
    return true;
}

// The participant panel's person rows: the loaders of every group's user list, found once its
// content is there.
struct ParticipantRows {
    std::vector<QQuickItem*> userLists;

    // Through the item tree: a repeater's items are the children of its parent item only.
    void collect(QQuickItem* item)
    {
        if (!item)
            return;
        if (item->objectName() == QLatin1String("subroomUserList")) {
            userLists.push_back(item);
            return;
        }
        for (QQuickItem* child : item->childItems())
            collect(child);
    }

    bool find(QQuickItem* panel)
    {
        QObject* column = objectProperty(panel, "list");
        if (!column)
            return false;
        userLists.clear();
        collect(qobject_cast<QQuickItem*>(column));
        // The lobby, when the room has one, comes with the groups.
        return int(userLists.size()) >= groupCount;
    }

    // The person rows: one loader per person the groups show.
    int rows() const
    {
        int rows = 0;
        for (QQuickItem* list : userLists) {
            for (QQuickItem* row : list->childItems())
                rows += row->property("item").isValid() ? 1 : 0;
        }
        return rows;
    }

    int loaded() const
    {
        int rows = 0;
        for (QQuickItem* list : userLists) {
            for (QQuickItem* row : list->childItems()) {
                if (objectProperty(row, "item"))
                    ++rows;
            }
        }
        return rows;
    }

    bool allLoaded() const
    {
        const int all = rows();
        return all > 0 && loaded() == all;
    }
};

// ---- the runs -----------------------------------------------------------------------------------

Document participants, bareParticipants, chat, bareChat, tree, bareTree;

void skip(benchmark::State& state, const QString& error)
{
    state.SkipWithError(error.toStdString().c_str());
}

void BM_ParticipantsLoad(benchmark::State& state)
{
    // Every run of a pair starts from the same room.
    room.fillUsers();
    QString error;
    for (auto _ : state) {
        std::unique_ptr<QQuickItem> panel = place(*participants.component, error);
        ParticipantRows rows;
        if (!panel || !settle([&] { return rows.find(panel.get()); })
            || !settle([&] { return rows.allLoaded(); })) {
            skip(state, error.isEmpty() ? QStringLiteral("the person rows did not load") : error);
            return;
        }
        state.PauseTiming();
        destroy(panel);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * userCount);
}

// The bare list's user Texts: every group's column holds its name, its repeater and one Text per
// user.
int bareRows(QQuickItem* list)
{
    auto* column = qobject_cast<QQuickItem*>(objectProperty(list, "column"));
    int rows = 0;
    for (QQuickItem* group : column ? column->childItems() : QList<QQuickItem*>()) {
        if (group->property("subroom").isValid())
            rows += int(group->childItems().size()) - 2;
    }
    return rows;
}

void BM_ParticipantsLoad_bare(benchmark::State& state)
{
    // Every run of a pair starts from the same room.
    room.fillUsers();
    QString error;
    for (auto _ : state) {
        std::unique_ptr<QQuickItem> list = place(*bareParticipants.component, error);
        // One Text per group and per user, and one column per group.
        if (!list || !settle([&] { return bareRows(list.get()) > 0; })) {
            skip(state, error.isEmpty() ? QStringLiteral("the bare rows were not made") : error);
            return;
        }
        state.PauseTiming();
        destroy(list);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * userCount);
}

void applyUpdates()
{
    for (int u = 0; u < updateCount; ++u) {
        room.update();
        if ((u + 1) % updateBatch == 0)
            QCoreApplication::processEvents();
    }
}

void BM_ParticipantsUpdate(benchmark::State& state)
{
    // Every run of a pair starts from the same room.
    room.fillUsers();
    QString error;
    std::unique_ptr<QQuickItem> panel = place(*participants.component, error);
    ParticipantRows rows;
    if (!panel || !settle([&] { return rows.find(panel.get()); })
        || !settle([&] { return rows.allLoaded(); })) {
        skip(state, error.isEmpty() ? QStringLiteral("the person rows did not load") : error);
        return;
    }
    for (auto _ : state) {
        applyUpdates();
        if (!settle([&] { return rows.allLoaded(); })) {
            skip(state, QStringLiteral("the person rows did not load after the updates"));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * updateCount);
    destroy(panel);
}

void BM_ParticipantsUpdate_bare(benchmark::State& state)
{
    // Every run of a pair starts from the same room.
    room.fillUsers();
    QString error;
    std::unique_ptr<QQuickItem> list = place(*bareParticipants.component, error);
    if (!list || !settle([&] { return bareRows(list.get()) > 0; })) {
        skip(state, error.isEmpty() ? QStringLiteral("the bare rows were not made") : error);
        return;
    }
    for (auto _ : state) {
        applyUpdates();
        if (!settle([&] { return bareRows(list.get()) > 0; })) {
            skip(state, QStringLiteral("the bare rows were lost after the updates"));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * updateCount);
    destroy(list);
}

// Creates the document and waits until `filled` holds for it, once per iteration.
void openUntil(benchmark::State& state, Document& document, const std::function<bool(QQuickItem*)>& filled)
{
    QString error;
    for (auto _ : state) {
        std::unique_ptr<QQuickItem> item = place(*document.component, error);
        if (!item || !settle([&] { return filled(item.get()); })) {
            skip(state, error.isEmpty() ? QStringLiteral("the rows in view were not made") : error);
            return;
        }
        state.PauseTiming();
        destroy(item);
        state.ResumeTiming();
    }
}

void BM_ChatOpen(benchmark::State& state)
{
    openUntil(state, chat, [](QQuickItem* panel) {
        return listViewFilled(qobject_cast<QQuickItem*>(objectProperty(panel, "listView")));
    });
}

void BM_ChatOpen_bare(benchmark::State& state)
{
    openUntil(state, bareChat, [](QQuickItem* list) { return listViewFilled(list); });
}

// The tree's rows that lie in its flickable's view have their items, in their places: row i of
// the tree stands i row heights below the top of the tree's rows. Rows out of view may be there or
// not.
bool treeFilled(QQuickItem* flickable)
{
    auto* rows = qobject_cast<QQuickItem*>(objectProperty(objectProperty(flickable, "tree"), "rows"));
    const int count = rows ? rows->property("count").toInt() : 0;
    auto* area = rows ? rows->parentItem() : nullptr;
    if (count == 0 || !area || area->height() < count * treeRowHeight)
        return false;
    const qreal top = area->mapToItem(flickable, QPointF(0, 0)).y();
    const int first = qMax(0, int(-top / treeRowHeight));
    const int last = qMin(count - 1, int((flickable->height() - top) / treeRowHeight));
    if (last < first)
        return false;
    for (int i = first; i <= last; ++i) {
        QQuickItem* row = listItemAt(rows, i);
        if (!row || !objectProperty(row, "item"))
            return false;
        if (qAbs(row->mapToItem(area, QPointF(0, 0)).y() - i * treeRowHeight) > 0.5)
            return false;
    }
    return true;
}

void BM_RoomTree(benchmark::State& state)
{
    openUntil(state, tree, treeFilled);
}

void BM_RoomTree_bare(benchmark::State& state)
{
    openUntil(state, bareTree, [](QQuickItem* list) { return listViewFilled(list); });
}

// Where the two sides of a pair would not do the same work, empty when they do: as many person
// rows as bare user Texts, as many messages and as many tree rows on both sides.
QString sameWork()
{
    room.fillUsers();
    QString error;
    std::unique_ptr<QQuickItem> panel = place(*participants.component, error);
    ParticipantRows rows;
    if (!panel || !settle([&] { return rows.find(panel.get()); })
        || !settle([&] { return rows.allLoaded(); }))
        return QStringLiteral("the participant panel did not load: ") + error;
    std::unique_ptr<QQuickItem> bare = place(*bareParticipants.component, error);
    if (!bare)
        return error;
    const int ours = rows.rows();
    const int theirs = bareRows(bare.get());
    destroy(panel);
    destroy(bare);
    if (ours != theirs || ours != userCount)
        return QStringLiteral("%1 person rows, %2 bare rows, %3 users").arg(ours).arg(theirs).arg(userCount);

    const auto countOf
        = [&](Document& document, const std::function<QObject*(QQuickItem*)>& list, int& count) {
              std::unique_ptr<QQuickItem> item = place(*document.component, error);
              count = item && list(item.get()) ? list(item.get())->property("count").toInt() : -1;
              destroy(item);
          };
    int chatOurs = 0, chatBare = 0, treeOurs = 0, treeBare = 0;
    countOf(
        chat, [](QQuickItem* panel) { return objectProperty(panel, "listView"); }, chatOurs);
    countOf(
        bareChat, [](QQuickItem* list) { return static_cast<QObject*>(list); }, chatBare);
    countOf(
        tree, [](QQuickItem* flickable) { return objectProperty(objectProperty(flickable, "tree"), "rows"); },
        treeOurs);
    countOf(
        bareTree, [](QQuickItem* list) { return static_cast<QObject*>(list); }, treeBare);
    if (chatOurs != messageCount || chatBare != messageCount)
        return QStringLiteral("%1 and %2 messages listed of %3")
            .arg(chatOurs)
            .arg(chatBare)
            .arg(messageCount);
    if (treeOurs != roomCount + departmentCount || treeBare != treeOurs)
        return QStringLiteral("%1 and %2 tree rows of %3")
            .arg(treeOurs)
            .arg(treeBare)
            .arg(roomCount + departmentCount);
    return {};
}

int fail(const QString& message)
{
    std::fprintf(stderr, "sidebar_bench: %s\n", qPrintable(message));
    return 1;
}

struct Goal {
    std::string ours;
    double atMost;
    std::string note;
};
const std::vector<Goal> goals = {
    { "BM_ParticipantsLoad", 10.0, "500 users in 20 groups until every row has loaded, CPU time" },
    { "BM_ParticipantsUpdate", 3.0, "2,000 talking, hand, state and group updates, CPU time" },
    { "BM_ChatOpen", 3.0,
        "10,000 messages, open at the newest end until the rows in view are made, CPU time" },
    { "BM_RoomTree", 4.0,
        "2,000 rooms in 100 departments, all expanded, until the rows in view are loaded, CPU time" },
};

template <typename T> T* reach(QObject* probe, const char* name)
{
    return qobject_cast<T*>(objectProperty(probe, name));
}

} // namespace

BENCHMARK(BM_ParticipantsLoad)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticipantsLoad_bare)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticipantsUpdate)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticipantsUpdate_bare)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatOpen)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatOpen_bare)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomTree)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomTree_bare)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The software scene graph on the main thread: it draws offscreen, and the process's CPU time
    // holds all of the work.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    return qmltest::withApp(argv[0], "sidebar_bench", [&] {
        auto qml = std::make_unique<QQmlEngine>();
        qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
        runEngine = qml.get();
        auto view = std::make_unique<QQuickWindow>();
        window = view.get();
        // Asynchronous loaders incubate between the window's frames, as in the client.
        window->resize(panelWidth, panelHeight);
        window->show();
        qml->setIncubationController(window->incubationController());
        const auto done = [&](int result) {
            for (Document* document :
                { &participants, &bareParticipants, &chat, &bareChat, &tree, &bareTree })
                document->component.reset();
            runEngine->rootContext()->setContextProperty(
                QStringLiteral("app"), static_cast<QObject*>(nullptr));
            window = nullptr;
            view.reset();
            runEngine = nullptr;
            return result;
        };

        QString error;
        std::unique_ptr<QQmlComponent> probeComponent
            = compile("import QtQml\nimport qtvexo\nimport Korvanta.Style.Tokens\nQtObject {\n"
                      "    property QtObject users: App.userModel\n"
                      "    property QtObject groups: App.subroomModel\n"
                      "    property QtObject chat: App.chatModel\n"
                      "    property QtObject rooms: App.platformManager.roomModel\n"
                      "    property int treeRowHeight: DesignTokens.sizeHeightListItemSmall\n}\n",
                "probe", error);
        std::unique_ptr<QObject> probe(probeComponent ? probeComponent->create() : nullptr);
        if (!probe)
            return done(fail(QStringLiteral("the probe document failed: ")
                + (probeComponent ? probeComponent->errorString() : error)));
        room.users = reach<UserModel>(probe.get(), "users");
        room.groups = reach<SubroomModel>(probe.get(), "groups");
        room.chat = reach<ChatModel>(probe.get(), "chat");
        room.rooms = reach<RoomModel>(probe.get(), "rooms");
        treeRowHeight = probe->property("treeRowHeight").toInt();
        if (!room.users || !room.groups || !room.chat || !room.rooms || treeRowHeight <= 0)
            return done(fail(QStringLiteral("the application's models are not reachable")));

        // The records first, so that the main window's models start over them.
        room.fillUsers();
        room.fillChat();
        room.fillRooms();

        std::unique_ptr<QQmlComponent> mainComponent = compile(mainWindowDocument, "main_window", error);
        std::unique_ptr<QObject> mainWindow(mainComponent ? mainComponent->create() : nullptr);
        if (!mainWindow)
            return done(fail(QStringLiteral("the main window object failed: ")
                + (mainComponent ? mainComponent->errorString() : error)));
        runEngine->rootContext()->setContextProperty(QStringLiteral("app"), mainWindow.get());
        QObject* structure = objectProperty(mainWindow.get(), "flatPlatformRoomStructureModel");
        if (!structure)
            return done(fail(QStringLiteral("the room tree's model is missing")));
        structure->setProperty("expandedNodes", room.departmentIds());

        struct Source {
            Document* document;
            QByteArray text;
            const char* name;
        };
        const std::vector<Source> sources = {
            { &participants, participantsDocument, "participants" },
            { &bareParticipants, bareParticipantsDocument, "bare_participants" },
            { &chat, chatDocument, "chat" },
            { &bareChat, bareChatDocument, "bare_chat" },
            { &tree, treeDocument, "tree" },
            { &bareTree, QString::fromLatin1(bareTreeDocument).arg(treeRowHeight).toUtf8(), "bare_tree" },
        };
        for (const Source& source : sources) {
            source.document->component = compile(source.text, source.name, source.document->error);
            if (!source.document->component)
                return done(
                    fail(QStringLiteral("%1: %2").arg(QLatin1String(source.name), source.document->error)));
        }

        const QString found = sameWork();
        if (!found.isEmpty())
            return done(fail(QStringLiteral("the sides differ: ") + found));

        benchratio::Options options;
        options.clock = benchratio::Clock::Cpu;
        const int result = benchratio::run(
            argc, argv,
            [](const benchratio::Times& times) {
                // The process's CPU time puts "/process_time" after each benchmark's name.
                const auto seconds
                    = [&times](const std::string& name) { return times.seconds(name + "/process_time"); };
                std::vector<benchratio::Ratio> ratios;
                for (const Goal& goal : goals) {
                    const std::string baseline = goal.ours + "_bare";
                    ratios.push_back(benchratio::atMost(goal.ours + " / " + baseline,
                        benchratio::quotient(seconds(goal.ours), seconds(baseline)), goal.atMost, goal.note));
                }
                return ratios;
            },
            options);
        runEngine->rootContext()->setContextProperty(QStringLiteral("app"), static_cast<QObject*>(nullptr));
        mainWindow.reset();
        return done(result);
    });
}

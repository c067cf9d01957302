// The main window's user models, the presets of Korvanta.Models over App.userModel, against the
// same native proxies set up in C++ with the same properties, over the same user model. 500 users
// take name, hand and subroom updates through the user model's update path (as the user stream
// feeds it); after each batch every model is read out row by row, so that neither side can leave
// its work undone. Both sides run in one process against the real application object, offscreen.
// Before the runs the two sides are compared: same native class, same property values and the
// same rows after a sequence of batches; the program stops when they differ.
// Goal: the QML presets at most 1.5x the C++ setup.
//
//   build/ci/bin/main_models_bench --benchmark_repetitions=5

#include <QAbstractItemModel>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qml_test_app.h"
#include "ratio_reporter.h"
#include "roomstate/raised_hands_proxy_model.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "roomstate/user_proxy_model.h"

namespace {

constexpr int userCount = 500;
constexpr int batchSize = 30;
constexpr int batchesPerIteration = 10; // 300 updates: a third each names, hands, subrooms

// ---- the room and its updates, shared by both sides --------------------------------------------

const QString groupA = QStringLiteral("group-a");
const QString groupB = QStringLiteral("group-b");

// User 0 is the self user, in group A with a quarter of the room; a few VIPs, administrators,
// moderators, spectators, raised hands and people in the waiting room.
UserInfo initialInfo(int i)
{
    UserInfo info;
    info.id = QStringLiteral("user-%1").arg(i);
    info.name = QStringLiteral("Participant %1").arg((i * 7919) % userCount);
    info.city = QStringLiteral("Berlin");
    info.self = i == 0;
    info.subroomId = i % 4 == 0 ? groupA : i % 4 == 1 ? groupB : QString();
    info.vip = i % 13 == 4;
    info.admin = i % 47 == 1;
    info.canPromote = i % 41 == 2;
    info.audioAllowed = i % 7 != 6;
    info.videoAllowed = i % 7 != 6;
    info.chatAllowed = true;
    info.inWaitingRoom = i != 0 && i % 17 == 7;
    info.stageAppearanceTime = 1000 * qint64(i);
    info.handState = i % 9 == 5 ? UserHandState::Raised : UserHandState::Hidden;
    info.handStateChangeTime = info.handState == UserHandState::Raised ? qint64(i) : 0;
    info.state = UserState::Connected;
    return info;
}

// The update number n goes to user (31 n) mod 500 (every user in turn, the self user once in 500)
// and changes its name, its hand or its subroom.
void applyUpdate(std::vector<UserInfo>& infos, int n)
{
    UserInfo& info = infos[std::size_t((n * 31) % userCount)];
    switch (n % 3) {
    case 0:
        info.name = QStringLiteral("Participant %1").arg((n * 7919) % 100000);
        break;
    case 1:
        info.handState
            = info.handState == UserHandState::Raised ? UserHandState::Lowered : UserHandState::Raised;
        info.handStateChangeTime = 1000000 + n;
        break;
    default:
        info.subroomId = info.subroomId.isEmpty() ? groupA : info.subroomId == groupA ? groupB : QString();
        break;
    }
}

// The room as it starts; the users get their first state again before each side's run.
struct Room {
    UserModel* users = nullptr;
    std::vector<UserInfo> infos;
    int updates = 0;

    void reset()
    {
        infos.clear();
        for (int i = 0; i < userCount; ++i) {
            infos.push_back(initialInfo(i));
            users->userUpdate(infos.back());
        }
        updates = 0;
    }

    void batch()
    {
        for (int u = 0; u < batchSize; ++u, ++updates) {
            applyUpdate(infos, updates);
            users->userUpdate(infos[std::size_t((updates * 31) % userCount)]);
        }
    }
};

Room room;

// Every row of every model, as a list view reads them.
void readAll(const std::vector<QAbstractItemModel*>& models)
{
    qintptr sum = 0;
    for (QAbstractItemModel* model : models) {
        const int rows = model->rowCount();
        sum += rows;
        for (int row = 0; row < rows; ++row)
            sum += reinterpret_cast<qintptr>(model->data(model->index(row, 0)).value<QObject*>());
    }
    benchmark::DoNotOptimize(sum);
}

// ---- the two sides --------------------------------------------------------------------------------

// What a preset binds to the self user, followed by hand: its subroom, and for the base preset
// which side of the waiting-room door it is on. (The self user stays the same during a run.)
void followSelf(UserProxyModel& proxy, UserModel& users, bool presence)
{
    const auto apply = [&proxy, &users, presence] {
        const User* self = users.self();
        proxy.setFilterSubroomId(self ? self->subroomId() : QString());
        if (presence) {
            proxy.setFilterFlagsUserPresence(self && self->inWaitingRoom()
                    ? UserProxyModel::FilterFlagsUserPresenceInWaitingRoom
                    : UserProxyModel::FilterFlagsUserPresenceInRoom);
        }
    };
    apply();
    QObject::connect(&users, &UserModel::selfSubroomIdChanged, &proxy, apply);
    if (presence && users.self())
        QObject::connect(users.self(), &User::inWaitingRoomChanged, &proxy, apply);
}

// The base preset: the participants of the self user's subroom and side of the door, by name.
std::unique_ptr<UserProxyModel> baseModel(UserModel& users, uint type, uint attribute,
    UserSortProxyModel::SortType sort = UserSortProxyModel::SortName)
{
    auto proxy = std::make_unique<UserProxyModel>();
    proxy->setFilterFlagsUserType(type);
    proxy->setFilterFlagsUserAttribute(attribute);
    proxy->setSortType(sort);
    proxy->setSortOrder(Qt::AscendingOrder);
    followSelf(*proxy, users, true);
    proxy->setSourceModel(&users);
    return proxy;
}

std::unique_ptr<UserProxyModel> waitingModel(UserModel& users, uint type)
{
    auto proxy = std::make_unique<UserProxyModel>();
    proxy->setFilterFlagsUserPresence(UserProxyModel::FilterFlagsUserPresenceInWaitingRoom);
    proxy->setFilterFlagsUserType(type);
    proxy->setInterpretersAlwaysOnTop(false);
    proxy->setSortType(UserSortProxyModel::SortStageAppearanceTime);
    proxy->setSortOrder(Qt::AscendingOrder);
    proxy->setSourceModel(&users);
    return proxy;
}

std::unique_ptr<UserProxyModel> raisedHandsModel(UserModel& users, bool excludeSelf, bool mainQueue)
{
    auto proxy = std::make_unique<RaisedHandsProxyModel>();
    proxy->setExcludeSelf(excludeSelf);
    if (mainQueue) {
        proxy->setRaisedHandsAlwaysOnTop(true);
        proxy->setVipsAlwaysOnTop(false);
    }
    proxy->setSortOrder(Qt::AscendingOrder);
    followSelf(*proxy, users, false);
    proxy->setSourceModel(&users);
    return proxy;
}

constexpr uint participant = UserProxyModel::FilterFlagsUserTypeParticipant;
constexpr uint anyType = UserProxyModel::FilterFlagsUserTypeNone;
constexpr uint anyAttribute = UserProxyModel::FilterFlagsUserAttributeNone;

// The user models the main window keeps, each as the preset it instantiates (with the main
// window's own settings) and as the native proxy that C++ would set up for it. The stage's list
// sees no current room and shows users on a break, so it sorts by arrival on the stage.
struct ModelCase {
    const char* name;
    const char* qml;
    std::function<std::unique_ptr<UserProxyModel>(UserModel&)> native;
};

const std::vector<ModelCase>& modelCases()
{
    static const std::vector<ModelCase> cases = {
        { "userProxyModel", "UserProxyModelBase {}",
            [](UserModel& u) { return baseModel(u, participant, anyAttribute); } },
        { "userProxyModelStageVideo", "UserProxyModelStageVideo {}",
            [](UserModel& u) {
                return baseModel(u, participant, anyAttribute, UserSortProxyModel::SortStageAppearanceTime);
            } },
        { "userProxyModelWithSpectators", "UserProxyModelWithSpectators {}",
            [](UserModel& u) { return baseModel(u, anyType, anyAttribute); } },
        { "vipUserProxyModel", "UserProxyModelVipParticipants {}",
            [](UserModel& u) {
                return baseModel(u, participant, UserProxyModel::FilterFlagsUserAttributeVIP);
            } },
        { "waitingNonAdminProxyModel", "UserProxyModelWaitingNonAdmin {}",
            [](UserModel& u) {
                return waitingModel(u, UserProxyModel::FilterFlagsUserTypeWaitingNonAdmin);
            } },
        { "waitingUserSubroomUsers", "UserProxyModelWaitingAll {}",
            [](UserModel& u) { return waitingModel(u, anyType); } },
        { "userMediaSelectorProxyModel", "UserProxyModelUserMediaSelector {}",
            [](UserModel& u) {
                return baseModel(u, anyType, UserProxyModel::FilterFlagsUserAttributeScreensharing);
            } },
        { "raisedHandsProxyModelAll",
            "RaisedHandsProxyModelAll { raisedHandsAlwaysOnTop: true; vipsAlwaysOnTop: false }",
            [](UserModel& u) { return raisedHandsModel(u, false, true); } },
        { "raisedHandsProxyModelWithoutSelf", "RaisedHandsProxyModelWithoutSelf {}",
            [](UserModel& u) { return raisedHandsModel(u, true, false); } },
    };
    return cases;
}

// One document with every preset, under a main window that has no current room and default
// settings.
QByteArray mainModelsDocument()
{
    QString text = QStringLiteral(R"(
import QtQml
import qtvexo
import Korvanta.Models

QtObject {
    property QtObject window: QtObject {
        id: app
        property QtObject currentRoom: null
        property QtObject settings: QtObject {
            property QtObject hideOnBreakUsers: QtObject { property bool value: false }
            property QtObject speakerViewSortSelfFirst: QtObject { property bool value: false }
        }
    }
)");
    for (const ModelCase& c : modelCases())
        text += QStringLiteral("    property QtObject %1: %2\n")
                    .arg(QLatin1String(c.name), QLatin1String(c.qml));
    text += QStringLiteral("}\n");
    return text.toUtf8();
}

// The document of the presets, compiled once, in the run's one engine: made after the application
// object (the first engine to reach its singleton gets it) and deleted before it.
QQmlComponent* component = nullptr;

// One side's models; empty with an error message when they could not be made.
struct Side {
    std::unique_ptr<QObject> qmlRoot;
    std::vector<std::unique_ptr<UserProxyModel>> natives;
    std::vector<QAbstractItemModel*> models;
    QString error;
};

Side makeQmlSide()
{
    Side side;
    side.qmlRoot.reset(component->create());
    if (!side.qmlRoot) {
        side.error = component->errorString();
        return side;
    }
    for (const ModelCase& c : modelCases()) {
        auto* model = qobject_cast<QAbstractItemModel*>(side.qmlRoot->property(c.name).value<QObject*>());
        if (!model) {
            side.error = QStringLiteral("the preset %1 is not a model").arg(QLatin1String(c.name));
            side.models.clear();
            return side;
        }
        side.models.push_back(model);
    }
    return side;
}

Side makeCppSide()
{
    Side side;
    for (const ModelCase& c : modelCases()) {
        side.natives.push_back(c.native(*room.users));
        side.models.push_back(side.natives.back().get());
    }
    return side;
}

QStringList rowIds(const QAbstractItemModel* model)
{
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row) {
        const User* user = User::fromVariant(model->data(model->index(row, 0)));
        ids.append(user ? user->id() : QStringLiteral("?"));
    }
    return ids;
}

// Where the two sides differ: the native class, any property of it, or the rows; empty when they
// do the same work.
QStringList differences(const Side& qml, const Side& cpp, int batches)
{
    QStringList found;
    const auto& cases = modelCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QString name = QLatin1String(cases[i].name);
        const QMetaObject* native = cpp.models[i]->metaObject();
        if (!qml.models[i]->inherits(native->className()))
            found.append(QStringLiteral("%1: not a %2").arg(name, QLatin1String(native->className())));
        for (int p = 0; p < native->propertyCount(); ++p) {
            const QMetaProperty property = native->property(p);
            if (qstrcmp(property.name(), "objectName") == 0)
                continue;
            const QVariant ours = qml.models[i]->property(property.name());
            const QVariant theirs = property.read(cpp.models[i]);
            if (ours != theirs) {
                found.append(
                    QStringLiteral("%1.%2: %3 against %4")
                        .arg(name, QLatin1String(property.name()), ours.toString(), theirs.toString()));
            }
        }
    }
    for (int b = 0; b <= batches && found.isEmpty(); ++b) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (rowIds(qml.models[i]) != rowIds(cpp.models[i]))
                found.append(QStringLiteral("%1: other rows after %2 updates")
                                 .arg(QLatin1String(cases[i].name))
                                 .arg(room.updates));
        }
        room.batch();
    }
    return found;
}

// ---- the benchmarks ------------------------------------------------------------------------------

void runUpdates(benchmark::State& state, const std::function<Side()>& make, const char* label)
{
    room.reset();
    const Side side = make();
    if (side.models.empty()) {
        state.SkipWithError(side.error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        for (int b = 0; b < batchesPerIteration; ++b) {
            room.batch();
            readAll(side.models);
        }
    }
    state.SetItemsProcessed(state.iterations() * batchesPerIteration * batchSize);
    state.SetLabel(label);
}

void BM_MainUserModels_QmlPresets(benchmark::State& state)
{
    runUpdates(state, makeQmlSide, "QML: the Korvanta.Models presets");
}

void BM_MainUserModels_CppBaseline(benchmark::State& state)
{
    runUpdates(state, makeCppSide, "C++: the same native proxies set up in code (baseline)");
}

// A fixed number of iterations: each run starts from the first room, so both sides get the very
// same sequence of updates (the self user changes subroom in it too).
constexpr int iterations = 100;
const std::string runSuffix = "/iterations:" + std::to_string(iterations);
BENCHMARK(BM_MainUserModels_QmlPresets)->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainUserModels_CppBaseline)->Iterations(iterations)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return qmltest::withApp(argv[0], "main_models_bench", [&] {
        const auto fail = [](const QString& message) {
            std::fprintf(stderr, "main_models_bench: %s\n", qPrintable(message));
            return 1;
        };
        QQmlEngine qml;
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));

        // The user model as the presets reach it.
        QQmlComponent probe(&qml);
        probe.setData("import QtQml\nimport qtvexo\nQtObject { property QtObject users: App.userModel }\n",
            QUrl::fromLocalFile(QStringLiteral("/bench/UserModelProbe.qml")));
        const std::unique_ptr<QObject> probed(probe.create());
        room.users = probed ? qobject_cast<UserModel*>(probed->property("users").value<QObject*>()) : nullptr;
        if (!room.users)
            return fail(QStringLiteral("App.userModel is not reachable: ") + probe.errorString());

        QQmlComponent document(&qml);
        document.setData(mainModelsDocument(), QUrl::fromLocalFile(QStringLiteral("/bench/MainModels.qml")));
        if (document.isError())
            return fail(document.errorString());
        component = &document;

        {
            room.reset();
            const Side qmlSide = makeQmlSide();
            const Side cppSide = makeCppSide();
            if (qmlSide.models.empty())
                return fail(qmlSide.error);
            const QStringList found = differences(qmlSide, cppSide, 20);
            if (!found.isEmpty())
                return fail(QStringLiteral("the presets and the C++ setup differ:\n  ")
                    + found.join(QStringLiteral("\n  ")));
        }
        const int result = benchratio::run(argc, argv,
            benchratio::timeRatios(
                { { "BM_MainUserModels_QmlPresets" + runSuffix, "BM_MainUserModels_CppBaseline" + runSuffix,
                    1.5, "(QML presets / the same native proxies set up in C++)" } }));
        component = nullptr;
        room.users->clearUsers();
        room.users = nullptr;
        return result;
    });
}

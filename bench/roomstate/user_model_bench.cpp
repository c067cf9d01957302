// A 500-user room taking name, hand and subroom updates through the user model and the proxies the
// main window keeps (participant list, stage grid, raised hands, the interpreter pair), beside the
// same updates through a plain list model and as many plain QSortFilterProxyModels sorting by
// name with localeAwareCompare. Goal: at most 3x the time.

#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QLocale>
#include <QSortFilterProxyModel>

#include <benchmark/benchmark.h>

#include "ratio_reporter.h"
#include "roomstate/interpreter_manager.h"
#include "roomstate/raised_hands_proxy_model.h"
#include "roomstate/user_model.h"
#include "roomstate/user_proxy_model.h"
#include "shutdown/shutdown_handler.h"

namespace {

// Sends one repeatable stream of user changes into two model stacks and compares the time they
// take. userInfo makes the starting users and applyUpdate changes the benchmark's own copy, which
// is then handed over whole to the model under test. The proxies are attached before the loop, so
// their reaction to the model's signals is part of the measured time. The counter n runs on across
// iterations, so later passes continue the stream instead of repeating it.
constexpr int userCount = 500;
constexpr int updatesPerIteration = 300; // a third each: names, hands, subrooms

// 7919 shares no factor with 500, so the names are a permutation of 0 to 499 in unsorted order:
// user 1 gets 419, user 2 gets 338. User 0 is the self user and also starts in the subroom.
UserInfo userInfo(int i)
{
    UserInfo info;
    info.id = QStringLiteral("user-%1").arg(i);
    info.name = QStringLiteral("Participant %1").arg((i * 7919) % userCount);
    info.subroomId = i % 4 == 0 ? QStringLiteral("group") : QString();
    info.state = UserState::Connected;
    info.audioAllowed = true;
    info.videoAllowed = true;
    info.city = i % 50 == 0 ? QStringLiteral("INTERPRETER") : QStringLiteral("Berlin");
    info.self = i == 0;
    return info;
}

// The update number n changes one user's name, hand or subroom.
void applyUpdate(UserInfo& info, int n)
{
    switch (n % 3) {
    case 0:
        info.name = QStringLiteral("Participant %1").arg(n);
        break;
    case 1:
        // Any state other than Raised becomes Raised, so Lowered is reached only from Raised.
        info.handState
            = info.handState == UserHandState::Raised ? UserHandState::Lowered : UserHandState::Raised;
        info.handStateChangeTime = n;
        break;
    default:
        info.subroomId = info.subroomId.isEmpty() ? QStringLiteral("group") : QString();
        break;
    }
}

void BM_userModelWithProxies(benchmark::State& state)
{
    // Declared before the model, which holds a pointer to its registry, so that it is destroyed
    // after it.
    ShutdownHandler shutdown(nullptr);
    UserModel model(&shutdown.registry(), nullptr);
    std::vector<UserInfo> infos;
    for (int i = 0; i < userCount; ++i) {
        infos.push_back(userInfo(i));
        model.userUpdate(infos.back());
    }
    UserProxyModel participants;
    participants.setFilterFlagsUserPresence(UserProxyModel::FilterFlagsUserPresenceInRoom);
    participants.setSourceModel(&model);
    QObject::connect(
        &model, &UserModel::selfSubroomIdChanged, &participants, &UserProxyModel::setFilterSubroomId);
    UserProxyModel stage;
    stage.setFilterFlagsUserAttribute(UserProxyModel::FilterFlagsUserAttributeIsNotOnBreak);
    stage.setSourceModel(&model);
    RaisedHandsProxyModel hands;
    hands.setSourceModel(&model);
    InterpreterManager interpreters(&model, nullptr);

    int n = 0;
    for (auto _ : state) {
        for (int u = 0; u < updatesPerIteration; ++u, ++n) {
            // 31 shares no factor with 500, so 500 successive updates reach each user once. As 3
            // does not divide 500 either, a user meets the three kinds of change in turn: user 0
            // gets a name at n = 0 and a subroom change at n = 500.
            UserInfo& info = infos[(n * 31) % userCount];
            applyUpdate(info, n);
            model.userUpdate(info);
        }
    }
    state.SetItemsProcessed(state.iterations() * updatesPerIteration);
}

// The baseline: a plain list of rows and plain sorting proxies.
struct PlainRow {
    QString id;
    QString name;
    UserHandState::State hand = UserHandState::Hidden;
    QString subroomId;
};

class PlainListModel : public QAbstractListModel {
public:
    std::vector<PlainRow> rows;
    // A list has no children, so a valid parent must report zero rows.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    // Serves the name alone, under the display role, which is also the role the proxies sort by
    // default.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole) {
            return {};
        }
        return rows[std::size_t(index.row())].name;
    }
    // The row must already exist. The empty role list means that any role may have changed, so the
    // proxies check the row's position again even after a hand or subroom change.
    void update(int row, const UserInfo& info)
    {
        rows[std::size_t(row)] = PlainRow { info.id, info.name, info.handState, info.subroomId };
        emit dataChanged(index(row, 0), index(row, 0), {});
    }
};

class PlainNameProxy : public QSortFilterProxyModel {
protected:
    // Equal names are not less in either direction, as a strict ordering requires.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
    }
};

void BM_plainModelWithProxies(benchmark::State& state)
{
    PlainListModel model;
    std::vector<UserInfo> infos;
    for (int i = 0; i < userCount; ++i) {
        infos.push_back(userInfo(i));
        // Rows go in without insert signals, which works because no proxy is attached yet.
        model.rows.push_back(
            PlainRow { infos.back().id, infos.back().name, infos.back().handState, infos.back().subroomId });
    }
    std::vector<std::unique_ptr<PlainNameProxy>> proxies;
    for (int p = 0; p < 5; ++p) { // as many as ours: list, stage, hands and the interpreter pair
        proxies.push_back(std::make_unique<PlainNameProxy>());
        proxies.back()->setSourceModel(&model);
        // Without this call the proxy keeps the source order. After it, the default dynamic
        // sorting moves a row when its name changes.
        proxies.back()->sort(0);
    }
    int n = 0;
    for (auto _ : state) {
        for (int u = 0; u < updatesPerIteration; ++u, ++n) {
            const int row = (n * 31) % userCount;
            applyUpdate(infos[std::size_t(row)], n);
            model.update(row, infos[std::size_t(row)]);
        }
    }
    state.SetItemsProcessed(state.iterations() * updatesPerIteration);
}

BENCHMARK(BM_userModelWithProxies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plainModelWithProxies)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Both names must match the BENCHMARK registrations above.
    return benchratio::run(argc, argv,
        benchratio::timeRatios({ { "BM_userModelWithProxies", "BM_plainModelWithProxies", 3.0, {} } }));
}

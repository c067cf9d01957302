/*
 * Checks how subrooms are ordered and named, and how the models that hold, sort and filter them
 * react to changes. Single records go in through subroomUpdate, and whole sets through
 * updateSubrooms; the tests then read back objects, signals and log records. A group without a
 * name gets a suffix from its place in the order, and resolveSubroomName turns that suffix into a
 * display name using the installed translation. Tests that remove or change subrooms drain the
 * event queue at the end, so that deferred deletions run while the model still exists.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTranslator>

#include <gtest/gtest.h>

#include "directory/platform_subroom_model.h"
#include "log_capture.h"
#include "model_tester.h"
#include "roomstate/subroom_model.h"
#include "roomstate/subroom_proxy_model.h"
#include "roomstate_test_util.h"

namespace {

// The name comes last so that it can be left out: groups without a name are the ones that receive
// a suffix. SubroomInfo itself takes the name before the sort value.
SubroomInfo group(const QString& id, quint32 sort, const QString& name = QString())
{
    return SubroomInfo { id, name, sort };
}

// Lists "id=suffix" in the model's own row order, which need not be the sort order. An entry
// without a suffix ends in the equals sign.
QStringList suffixes(const SubroomModel& model)
{
    QStringList list;
    for (const Subroom* s : model.subrooms()) {
        list << s->id() + "=" + s->suffix();
    }
    return list;
}

TEST(SubroomModelTest, LobbyAndCurrentSubroom)
{
    SubroomModel model;
    ModelTester tester(&model);
    // Without a current subroom the model does not count as being in the lobby.
    EXPECT_FALSE(model.isInLobby());
    model.initializeStaticSubrooms();
    ASSERT_EQ(model.rowCount(), 1);
    Subroom* lobby = model.getSubroom(Subroom::lobbyId());
    // The lobby is shown under the name of the room, which is the second argument.
    EXPECT_EQ(subroomHelpers::resolveSubroomName(lobby, "Team"), "Team");
    QSignalSpy inLobby(&model, &SubroomModel::isInLobbyChanged);
    model.setCurrentSubroomId(Subroom::lobbyId());
    EXPECT_TRUE(model.isInLobby());
    EXPECT_EQ(model.currentSubroom(), lobby);
    EXPECT_EQ(inLobby.count(), 1);

    model.subroomUpdate(group("g", 1));
    model.setCurrentSubroomId("g");
    // Created after the switch to "g", so the one signal counted below comes from
    // deleteAllSubrooms. The current subroom must become null there instead of pointing to a
    // removed object.
    QSignalSpy current(&model, &SubroomModel::currentSubroomChanged);
    model.deleteAllSubrooms();
    EXPECT_EQ(model.currentSubroom(), nullptr);
    EXPECT_EQ(current.count(), 1);
    QSignalSpy size(&model, &ItemModelBase::sizeChanged);
    model.subroomDelete("unknown");
    EXPECT_EQ(size.count(), 0);
    drainEvents();
}

TEST(SubroomModelTest, SuffixesFollowTheOrder)
{
    SubroomModel model;
    ModelTester tester(&model);
    model.initializeStaticSubrooms();
    // Added as c, a, b with sort values 3, 1, 2. The rows keep the order of arrival while the
    // letters follow the sort value, so c in row 1 gets C. The lobby gets no letter.
    model.subroomUpdate(group("c", 3));
    model.subroomUpdate(group("a", 1));
    model.subroomUpdate(group("b", 2));
    EXPECT_EQ(suffixes(model), QStringList({ Subroom::lobbyId() + "=", "c=C", "a=A", "b=B" }));

    QSignalSpy markerA(model.getSubroom("a"), &Subroom::nameChangeMarkerChanged);
    QSignalSpy markerB(model.getSubroom("b"), &Subroom::nameChangeMarkerChanged);
    QSignalSpy markerC(model.getSubroom("c"), &Subroom::nameChangeMarkerChanged);
    // With a name of its own, "a" gives up its letter and the unnamed groups behind it move up: b
    // takes A and c takes B.
    model.subroomUpdate(group("a", 1, "Math"));
    EXPECT_EQ(suffixes(model), QStringList({ Subroom::lobbyId() + "=", "c=B", "a=", "b=A" }));
    EXPECT_EQ(markerA.count(), 2) << "its name and its suffix";
    // Only the suffix changed for b and c, so one signal each is enough.
    EXPECT_EQ(markerB.count(), 1);
    EXPECT_EQ(markerC.count(), 1);
    drainEvents();
}

TEST(SubroomModelTest, NumbersPastTwentySixGroups)
{
    SubroomModel model;
    // Ids run from g01 to g27, with the sort value equal to the number. The 27 unnamed groups are
    // more than the alphabet has letters, so numbers are used throughout, for the first group as
    // well.
    for (int i = 1; i <= 27; ++i) {
        model.subroomUpdate(group(QStringLiteral("g%1").arg(i, 2, 10, QLatin1Char('0')), quint32(i)));
    }
    EXPECT_EQ(model.getSubroom("g01")->suffix(), "1");
    EXPECT_EQ(model.getSubroom("g27")->suffix(), "27");
    // With 26 groups left the letters fit again. g01 goes back to A, and g27, now the 26th in
    // order, gets Z.
    model.subroomDelete("g05");
    EXPECT_EQ(model.getSubroom("g01")->suffix(), "A");
    EXPECT_EQ(model.getSubroom("g27")->suffix(), "Z");
    drainEvents();
}

TEST(SubroomTest, OrderAndNamesInBothLanguages)
{
    Subroom lobby(group(Subroom::lobbyId(), 99), nullptr);
    Subroom zero(group("z", 0), nullptr);
    Subroom minusOne(group("m", 4294967295u), nullptr);
    Subroom seven(group("s", 7), nullptr);
    Subroom upper(group("B", 1), nullptr);
    Subroom lower(group("a", 1), nullptr);
    // The lobby comes first whatever its sort value, here 99 against 0.
    EXPECT_TRUE(lobby.lessThan(&zero));
    // Ordering treats the sort value as unsigned, so 4294967295 comes after 7 even though sort()
    // returns it as -1.
    EXPECT_TRUE(seven.lessThan(&minusOne));
    // With equal sort values the id decides, and a capital "B" comes before a small "a".
    EXPECT_TRUE(upper.lessThan(&lower));
    EXPECT_EQ(minusOne.sort(), -1) << "the property stays int";

    LogCapture& logs = LogCapture::instance();
    struct Case {
        const char* catalogue;
        const char* text;
    };
    for (const Case& c :
        { Case { ":/korvanta-en.qm", "Group A" }, Case { ":/korvanta-de.qm", "Gruppe A" } }) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(c.catalogue)) << c.catalogue;
        QCoreApplication::installTranslator(&translator);
        zero.setSuffix("A");
        EXPECT_EQ(subroomHelpers::resolveSubroomName(&zero, "Room"), c.text);
        zero.setSuffix(QString());
        logs.clear();
        // Without a suffix only the last character is missing: "Group A" becomes "Group " with its
        // trailing space, and the empty suffix is logged.
        EXPECT_EQ(subroomHelpers::resolveSubroomName(&zero, "Room"), QString(c.text).chopped(1));
        EXPECT_TRUE(logs.find("subroom suffix is empty").has_value());
        // Removed within the pass, so that the English texts cannot answer for the German ones.
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(SubroomProxyTest, OrderAndSource)
{
    SubroomModel model;
    model.subroomUpdate(group("m", 4294967295u));
    model.subroomUpdate(group("s", 7));
    model.subroomUpdate(group(Subroom::lobbyId(), 100));
    SubroomProxyModel proxy;
    ModelTester tester(&proxy);
    proxy.setSourceModel(&model);
    QStringList order;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        order << proxy.index(row, 0).data().value<Subroom*>()->id();
    }
    // The lobby was added last with sort value 100 and still leads; 7 and then the unsigned
    // maximum follow.
    EXPECT_EQ(order, QStringList({ Subroom::lobbyId(), "s", "m" }));

    LogCapture& logs = LogCapture::instance();
    QStringListModel other;
    logs.clear();
    // Both a model of another type and null are refused. Each attempt logs one record, and the
    // earlier source stays in place.
    proxy.setSourceModel(&other);
    proxy.setSourceModel(nullptr);
    EXPECT_EQ(proxy.sourceModel(), &model);
    EXPECT_EQ(logs.withMessage("SubroomProxyModel only accepts SubroomModel as source").size(), 2u);
}

TEST(PlatformSubroomModelTest, UpdatesToTheGivenSet)
{
    LogCapture& logs = LogCapture::instance();
    PlatformSubroomModel model;
    ModelTester tester(&model);
    QMap<QString, SubroomInfo> set;
    set.insert(Subroom::lobbyId(), group(Subroom::lobbyId(), 0));
    set.insert("g1", group("g1", 1, "Math"));
    set.insert("g2", group("g2", 2));
    // An entry with an empty id is logged and skipped, so four entries give three rows.
    set.insert("broken", group("", 3));
    logs.clear();
    model.updateSubrooms(set);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(logs.find("PlatformSubroomInfo id is empty").has_value());

    Subroom* g1 = model.getSubroom("g1");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A known id is updated in place: the object stays the same, and a single dataChanged reports
    // its row.
    set["g1"].name = "Physics";
    model.updateSubrooms(set);
    EXPECT_EQ(model.getSubroom("g1"), g1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);

    struct Case {
        const char* name;
        QString filter;
        bool showOnEmpty;
        int rows;
    };
    // The name filter ignores case, so "phys" finds "Physics". g2 is the only unnamed group and
    // therefore has the suffix A, which makes it match as "Group A".
    const Case cases[] = {
        { "empty filter shows all", "", true, 3 },
        { "empty filter shows nothing", "", false, 0 },
        { "by name, never the lobby", "phys", true, 1 },
        { "unnamed group by its suffix name", "group a", true, 1 },
    };
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/korvanta-en.qm"));
    // Needed before the proxies are filled, because the name matched for g2 is a translated text.
    QCoreApplication::installTranslator(&translator);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformSubroomProxyModel proxy;
        ModelTester proxyTester(&proxy);
        proxy.setFilterName(c.filter);
        proxy.setShowResultsOnEmptyFilterName(c.showOnEmpty);
        proxy.setSourceModel(&model);
        EXPECT_EQ(proxy.rowCount(), c.rows);
        // Among these cases only the full list contains the lobby, so its leading place is checked
        // there.
        if (c.rows == 3) {
            EXPECT_EQ(proxy.index(0, 0).data().value<Subroom*>()->id(), Subroom::lobbyId());
        }
    }
    QCoreApplication::removeTranslator(&translator);

    // The lobby was part of the given set, so an empty set removes it too.
    model.updateSubrooms({});
    EXPECT_EQ(model.rowCount(), 0);
    drainEvents();
}

} // namespace

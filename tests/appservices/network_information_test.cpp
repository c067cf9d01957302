// NetworkInformation against python3-dbusmock's NetworkManager on a private system bus, and with no
// NetworkManager at all. Qt loads its network back end once per process, so each set-up is its own
// run, chosen by the first argument: "metered", "unmetered" or "none".

#include <cstdio>
#include <cstring>
#include <memory>

#include <QGuiApplication>
#include <QNetworkInformation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "appservices/network_information.h"
#include "dbus_mock_fixture.h"
#include "log_capture.h"
#include "qmltypes/register_all_types.h"

namespace {

// The tests look this text up in the captured log: the runs with NetworkManager expect no record
// of it, the run without expects exactly one. It has to equal the logged message, because with a
// different wording the first check would pass without testing anything.
const std::string missingBackend = "no network information: Qt's NetworkManager back end did not load; the "
                                   "network counts as unknown";

// Set by main from the mode before the tests run. The same value goes to the mock as
// networkMetered, so the tests compare the singleton with what the mock was told to report.
bool expectMetered = false;

// What a document reads of the singleton, through the registered enumerations.
struct QmlView {
    // The start values matter when the document fails to load: -1, a false "unknown" and a true
    // captivePortal differ from what the tests expect, so an unfilled view cannot pass as a
    // reading.
    int reachability = -1;
    int transportMedium = -1;
    bool online = false;
    bool ethernet = false;
    bool unknown = false;
    bool metered = false;
    bool captivePortal = true;
};

// Loads a small document from memory in an engine of its own and copies its properties out before
// both are destroyed. The comparisons with enumerators are made inside the document, so they also
// prove that the enumerator names resolve in QML. The types must be registered first, which main
// does.
QmlView readInQml()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import qtvexo
        QtObject {
            readonly property int reachability: NetworkInformation.reachability
            readonly property int transportMedium: NetworkInformation.transportMedium
            readonly property bool online: NetworkInformation.reachability === NetworkInformation.Reachability.Online
            readonly property bool ethernet: NetworkInformation.transportMedium === NetworkInformation.TransportMedium.Ethernet
            readonly property bool unknown: NetworkInformation.reachability === NetworkInformation.Reachability.Unknown
                && NetworkInformation.transportMedium === NetworkInformation.TransportMedium.Unknown
            readonly property bool metered: NetworkInformation.isMetered
            readonly property bool captivePortal: NetworkInformation.isBehindCaptivePortal
        })",
        QUrl(QStringLiteral("qrc:/network_information_test.qml")));
    // Declared after the engine and the component, so it is destroyed before them.
    std::unique_ptr<QObject> object(component.create());
    QmlView view;
    if (!object) {
        // ADD_FAILURE instead of an ASSERT, because a fatal assertion returns without a value and
        // cannot be used in a function that returns one.
        ADD_FAILURE() << component.errorString().toStdString();
        return view;
    }
    view.reachability = object->property("reachability").toInt();
    view.transportMedium = object->property("transportMedium").toInt();
    view.online = object->property("online").toBool();
    view.ethernet = object->property("ethernet").toBool();
    view.unknown = object->property("unknown").toBool();
    view.metered = object->property("metered").toBool();
    view.captivePortal = object->property("captivePortal").toBool();
    return view;
}

} // namespace

// --- metered / unmetered: NetworkManager globally connected over a wired device ---

TEST(WithNetworkManager, ReadsOnlineWiredAndMeteredState)
{
    NetworkInformation* information = NetworkInformation::instance();
    ASSERT_NE(information, nullptr);
    // Fatal, since the values below mean nothing if the back end did not load.
    ASSERT_TRUE(information->available());
    EXPECT_EQ(information->reachability(), NetworkInformation::Reachability::Online);
    EXPECT_EQ(information->transportMedium(), NetworkInformation::TransportMedium::Ethernet);
    EXPECT_EQ(information->isMetered(), expectMetered);
    EXPECT_FALSE(information->isBehindCaptivePortal());
    EXPECT_TRUE(LogCapture::instance().withMessage(missingBackend).empty());
}

TEST(WithNetworkManager, DocumentsSeeTheSameValuesUnderQtsNumbers)
{
    const QmlView view = readInQml();
    // Compared with Qt's own enumeration rather than the singleton's, so the two may not drift
    // apart in their numbers.
    EXPECT_EQ(view.reachability, static_cast<int>(QNetworkInformation::Reachability::Online));
    EXPECT_EQ(view.transportMedium, static_cast<int>(QNetworkInformation::TransportMedium::Ethernet));
    EXPECT_TRUE(view.online);
    EXPECT_TRUE(view.ethernet);
    EXPECT_FALSE(view.unknown);
    EXPECT_EQ(view.metered, expectMetered);
    EXPECT_FALSE(view.captivePortal);
}

// A change of NetworkManager's state reaches native code and documents alike; the rest stays.
TEST(WithNetworkManager, ReachabilityFollowsTheManagersState)
{
    NetworkInformation* information = NetworkInformation::instance();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport qtvexo\nQtObject { readonly property int reachability: "
                      "NetworkInformation.reachability }",
        QUrl(QStringLiteral("qrc:/network_information_binding.qml")));
    // The document exists before the first state change, so its property can only follow through
    // the binding and the change signal, not through a fresh read at creation.
    std::unique_ptr<QObject> document(component.create());
    ASSERT_TRUE(document) << component.errorString().toStdString();
    QSignalSpy changes(information, &NetworkInformation::reachabilityChanged);

    // Each row differs from the state before it, starting from Online, so each one must cause a
    // signal. The last row returns to 70, which leaves the mock as the other tests expect it.
    const struct {
        quint32 state;
        NetworkInformation::Reachability reachability;
    } rows[] = {
        { 60, NetworkInformation::Reachability::Site },
        { 50, NetworkInformation::Reachability::Local },
        { 20, NetworkInformation::Reachability::Disconnected },
        { 70, NetworkInformation::Reachability::Online },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        // Without this, a signal from the previous row would satisfy the count check below and
        // last() could be a stale value.
        changes.clear();
        ASSERT_TRUE(DBusMockFixture::current()->setNetworkState(row.state))
            << DBusMockFixture::current()->errorString().toStdString();
        // The signal may already have arrived while the state was being set. QSignalSpy::wait only
        // notices emissions made after it is called, so the count is checked first; otherwise such
        // a row would wait ten seconds and fail.
        ASSERT_TRUE(changes.count() > 0 || changes.wait(10000));
        EXPECT_EQ(changes.last().at(0).value<NetworkInformation::Reachability>(), row.reachability);
        EXPECT_EQ(information->reachability(), row.reachability);
        EXPECT_EQ(document->property("reachability").toInt(), static_cast<int>(row.reachability));
    }
    EXPECT_EQ(information->transportMedium(), NetworkInformation::TransportMedium::Ethernet);
    EXPECT_EQ(information->isMetered(), expectMetered);
}

// --- none: a system bus without NetworkManager ---

TEST(WithoutNetworkManager, UnknownAndFalseLoggedOnce)
{
    NetworkInformation* information = NetworkInformation::instance();
    ASSERT_NE(information, nullptr);
    EXPECT_FALSE(information->available());
    EXPECT_EQ(information->reachability(), NetworkInformation::Reachability::Unknown);
    EXPECT_EQ(information->transportMedium(), NetworkInformation::TransportMedium::Unknown);
    EXPECT_FALSE(information->isMetered());
    EXPECT_FALSE(information->isBehindCaptivePortal());

    // Two engines and a second look-up reach the same object: no second attempt, no second record.
    const QmlView first = readInQml();
    const QmlView second = readInQml();
    EXPECT_EQ(NetworkInformation::instance(), information);
    for (const QmlView& view : { first, second }) {
        EXPECT_TRUE(view.unknown);
        EXPECT_FALSE(view.online);
        EXPECT_FALSE(view.metered);
        EXPECT_FALSE(view.captivePortal);
    }
    // main clears the log after registering the types, so the single record must come from the
    // look-ups in this test.
    const auto records = LogCapture::instance().withMessage(missingBackend);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::warning_level);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A run without an argument behaves as "metered".
    const char* mode = argc > 1 ? argv[1] : "metered";
    DBusMockFixture::Options options;
    // Only NetworkManager matters here, so the other mock services are switched off; in "none"
    // mode networkManager is not touched either.
    options.logind = false;
    options.screenSaver = false;
    options.sessionId.clear();
    if (std::strcmp(mode, "metered") == 0 || std::strcmp(mode, "unmetered") == 0) {
        expectMetered = std::strcmp(mode, "metered") == 0;
        options.networkManager = true;
        options.networkMetered = expectMetered;
        ::testing::GTEST_FLAG(filter) = "WithNetworkManager.*";
    } else if (std::strcmp(mode, "none") == 0) {
        ::testing::GTEST_FLAG(filter) = "WithoutNetworkManager.*";
    } else {
        // Exit code 2 marks a wrong argument, 1 a fixture that did not start.
        std::fprintf(stderr, "unknown mode %s (metered, unmetered, none)\n", mode);
        return 2;
    }

    // The order counts: the mock bus has to be up before anything touches NetworkInformation,
    // because Qt will not load its back end a second time in this process.
    QGuiApplication app(argc, argv);
    DBusMockFixture fixture(options);
    if (!fixture.start()) {
        std::fprintf(stderr, "D-Bus fixture: %s\n", qPrintable(fixture.errorString()));
        return 1;
    }
    libvexo::registerAllTypes();
    LogCapture::instance().clear();
    return RUN_ALL_TESTS();
}

/*
 * Follows toolbox data from service replies through the cache and the card and option models to
 * the action a user triggers. Helpers build cards and options as records or protobuf messages; the
 * service tests feed these in directly or through a replaced list call, and local peers receive
 * posted actions. Results are read from signals, model rows and captured logs, so the log is
 * cleared before each step whose records are counted exactly. Timers, network replies and shutdown
 * need the event loop, which is why those checks wait with spinUntil, while a directly invoked
 * refresh can be checked at once.
 */
#include <sstream>

#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "directory/toolbox_manager.h"
#include "directory_test_util.h"
#include "log_capture.h"
#include "model_tester.h"
#include "spin_until.h"
#include "test_certificates.h"

namespace {

using Type = ToolboxOptionType::Type;

// The defaults describe an enabled, unchecked button that is not external, so a test names only
// the fields it is about. The text is derived from the id: "o" gives "text.o".
ToolboxOptionInfo option(const QString& id, Type type = Type::Button, qint64 sort = 0,
    const QString& url = "https://127.0.0.1/a", bool external = false)
{
    return ToolboxOptionInfo(
        id, "icon", "text." + id, url, ToolboxOptionStyle::Style::Default, true, external, false, type, sort);
}

// Options are keyed by id, so the order in which a test lists them is lost and a repeated id keeps
// only the last one. Order in the models has to come from the sort value or the id.
ToolboxCardInfo card(const QString& id, QList<ToolboxOptionInfo> options = {}, qint64 sort = 0)
{
    QMap<QString, ToolboxOptionInfo> map;
    for (const ToolboxOptionInfo& o : options) {
        map.insert(o.id, o);
    }
    return ToolboxCardInfo(id, "tool", "icon", "title." + id, "description", sort, map);
}

// Reads the object pointer that each row gives for the default display role and collects its id in
// row order. T has to be the type the model stores, otherwise value returns null and the id call
// dereferences it.
template <typename T> QStringList rowIds(const QAbstractItemModel& model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        ids << model.index(row, 0).data().value<T*>()->id();
    }
    return ids;
}

TEST(ToolboxRecordsTest, CacheReconciliation)
{
    QMap<QString, ToolboxCardInfo> cache;
    QMap<QString, ToolboxCardInfo> fresh { { "b", card("b", { option("o1") }) }, { "a", card("a") } };
    // The cache starts empty, so both cards count as updated. QMap iterates by key, which puts "a"
    // first although "b" was listed first.
    auto changes = toolboxServiceHelpers::updateCache(cache, fresh);
    ASSERT_EQ(changes.updatedItems.size(), 2);
    EXPECT_EQ(changes.updatedItems[0].id, "a");
    EXPECT_TRUE(changes.removedIds.isEmpty());

    // The first call has already written the fresh cards into the cache, so the same input gives
    // no change.
    changes = toolboxServiceHelpers::updateCache(cache, fresh);
    EXPECT_TRUE(changes.updatedItems.isEmpty());
    EXPECT_TRUE(changes.removedIds.isEmpty());

    // Only one option's checked flag: the card counts as changed.
    fresh["b"].options["o1"].checked = true;
    // A different sort value alone, here 0 to 4, marks the second card as changed too, which makes
    // two.
    fresh["a"].sort = 4;
    changes = toolboxServiceHelpers::updateCache(cache, fresh);
    EXPECT_EQ(changes.updatedItems.size(), 2);

    // A partial reply adds and updates, and keeps what it lacks.
    QMap<QString, ToolboxCardInfo> partial { { "c", card("c") } };
    // The last argument marks the reply as partial: "a" and "b" are missing from it but must not
    // be reported as removed.
    changes = toolboxServiceHelpers::updateCache(cache, partial, false);
    EXPECT_EQ(changes.updatedItems.size(), 1);
    EXPECT_TRUE(changes.removedIds.isEmpty());
    EXPECT_EQ(cache.keys(), QStringList({ "a", "b", "c" }));

    // Without that argument the reply counts as complete, so an empty one removes all three ids
    // and empties the cache.
    changes = toolboxServiceHelpers::updateCache(cache, {});
    EXPECT_EQ(changes.removedIds, QSet<QString>({ "a", "b", "c" }));
    EXPECT_TRUE(cache.isEmpty());
}

TEST(ToolboxRecordsTest, LogFormsLeaveTheUrlOut)
{
    // 7 is no valid type and has to print as "invalid". The address is left out of the expected
    // text although the record carries one.
    ToolboxOptionInfo odd = option("o", static_cast<Type>(7), 3, "https://secret.example/");
    std::ostringstream text;
    text << odd;
    EXPECT_EQ(text.str(),
        "ToolboxOptionInfo{id=o,icon=icon,text=text.o,style=Default,enabled=true,external=false,checked="
        "false,"
        "type=invalid,sort=3}");
    std::ostringstream cardText;
    cardText << card("c", { option("x", Type::Radio) });
    EXPECT_EQ(cardText.str().find("secret"), std::string::npos);
    // The card prints its options in their own log form, so what that form omits is omitted here
    // as well.
    EXPECT_NE(cardText.str().find("options={ToolboxOptionInfo{id=x,"), std::string::npos);
}

TEST(ToolboxModelsTest, CardsUpdateInPlaceAndChooseTheirFirstButton)
{
    LogCapture::instance().clear();
    ToolboxCardModel model(nullptr);
    // Attached before the first rows are added, so it is in place for each insertion, update and
    // removal below.
    ModelTester tester(&model);
    model.updateCards({ card("c1",
                            { option("z", Type::Button, 3), option("y", Type::Button, 1),
                                option("ctx", Type::Context, 0) }),
        card("c2", { option("b", Type::Button, 2), option("a", Type::Button, 2) }),
        card("c3", { option("r", Type::Radio), option("", Type::Button) }), card("") });
    EXPECT_EQ(LogCapture::instance().withMessage("ToolboxCardInfo id is empty").size(), 1u);
    EXPECT_EQ(LogCapture::instance().withMessage("ToolboxOptionInfo id is empty").size(), 1u);
    ToolboxCard* c1 = model.getCard("c1");
    ASSERT_NE(c1->firstButton(), nullptr);
    // "ctx" has the lowest sort, 0, but is no button. Of the two buttons, "y" with 1 comes before
    // "z" with 3.
    EXPECT_EQ(c1->firstButton()->id(), "y");
    EXPECT_EQ(model.getCard("c2")->firstButton()->id(), "a") << "equal sort: the smaller id";
    // "r" is a radio option and the button beside it has an empty id, so no candidate is left.
    EXPECT_EQ(model.getCard("c3")->firstButton(), nullptr);
    // Of the two options given, the one without an id is logged and dropped, which leaves "r".
    EXPECT_EQ(model.getCard("c3")->optionModel()->rowCount(), 1);

    QSignalSpy titleChanged(c1, &ToolboxCard::titleChanged);
    QSignalSpy firstChanged(c1, &ToolboxCard::firstButtonChanged);
    // This record drops "y" and moves "z" from 3 to 0. The first button changes from "y" to "z",
    // and that must be signalled once, not once per changed option.
    ToolboxCardInfo next = card("c1", { option("z", Type::Button, 0), option("ctx", Type::Context, 0) });
    next.title = "renamed";
    model.updateCards({ next });
    EXPECT_EQ(model.getCard("c1"), c1) << "the same object";
    EXPECT_EQ(titleChanged.count(), 1);
    EXPECT_EQ(firstChanged.count(), 1);
    EXPECT_EQ(c1->firstButton()->id(), "z");

    QSignalSpy sizeChanged(&model, &ToolboxCardModel::sizeChanged);
    model.removeCards({ "nope" });
    EXPECT_EQ(sizeChanged.count(), 0);
    // A mix of known and unknown ids removes what exists and signals one change. Three cards were
    // stored, as the one with an empty id was refused, so two remain.
    model.removeCards({ "c2", "nope" });
    EXPECT_EQ(sizeChanged.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
}

TEST(ToolboxModelsTest, ProxiesSortAndFilter)
{
    ToolboxCardModel cards(nullptr);
    cards.updateCards(
        { card("c1",
              { option("m", Type::Context, 2), option("k", Type::Context, 1), option("b", Type::Button, 0) },
              5),
            card("c0", {}, 5), card("c9", {}, 1) });
    ToolboxCardProxyModel cardProxy;
    cardProxy.setSourceModel(&cards);
    // "c9" leads with sort 1; "c0" and "c1" share 5 and fall back to the order of their ids.
    EXPECT_EQ(rowIds<ToolboxCard>(cardProxy), QStringList({ "c9", "c0", "c1" }));

    ToolboxOptionProxyModel options;
    ModelTester tester(&options);
    options.setSourceModel(cards.getCard("c1")->optionModel());
    // Set after the source model, so the proxy has to filter rows it already holds. "k" with sort
    // 1 then comes before "m" with 2.
    options.setFilterType(Type::Context);
    EXPECT_EQ(rowIds<ToolboxOption>(options), QStringList({ "k", "m" }));
    // Undefined means no filter: the button "b" with sort 0 returns at the front.
    options.setFilterType(Type::Undefined);
    EXPECT_EQ(rowIds<ToolboxOption>(options), QStringList({ "b", "k", "m" }));

    LogCapture::instance().clear();
    // The base class takes any item model as source, so a wrong kind can only be noticed at run
    // time.
    options.setSourceModel(&cards);
    EXPECT_EQ(options.rowCount(), 3);
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("ToolboxOptionProxyModel only accepts ToolboxOptionModel as source")
                  .size(),
        1u);
}

// Type and state are plain integers cast to the protobuf enums, which lets a test send a value the
// service does not know, such as type 9.
toolboxService::Option wireOption(const std::string& id, int type, int state = 0)
{
    toolboxService::Option o;
    o.set_id(id);
    o.set_url("https://127.0.0.1/" + id);
    o.set_type(toolboxService::Type(type));
    o.set_state(toolboxService::OptionState(state));
    return o;
}

TEST(ToolboxServiceTest, RepliesBecomeChangesAndPartialRepliesRemoveNothing)
{
    LogCapture::instance().clear();
    ToolboxService service(nullptr);
    QSignalSpy cardsUpdated(&service, &ToolboxService::cardsUpdated);
    QSignalSpy cardsRemoved(&service, &ToolboxService::cardsRemoved);
    QSignalSpy controlsUpdated(&service, &ToolboxService::controlsUpdated);
    QSignalSpy controlsRemoved(&service, &ToolboxService::controlsRemoved);

    toolboxServiceHelpers::ProtoCards cards;
    toolboxService::Card* c = cards.Add();
    c->set_id("c1");
    *c->add_options() = wireOption("dup", 0);
    *c->add_options() = wireOption("x", 9, 1);
    *c->add_options() = wireOption("dup", 4);
    toolboxServiceHelpers::ProtoOptions controls;
    *controls.Add() = wireOption("ctl", 0);
    // The options arrive as "dup", "x", "dup", at positions 0, 1 and 2, and the last argument is
    // left at its default, a complete reply.
    service.processTools(cards, controls);
    ASSERT_EQ(cardsUpdated.count(), 1);
    const auto sent = cardsUpdated[0][0].value<QList<ToolboxCardInfo>>();
    ASSERT_EQ(sent.size(), 1);
    const ToolboxOptionInfo dup = sent[0].options.value("dup");
    EXPECT_EQ(dup.type, Type::Context) << "the later of two options with one id";
    // The sort value follows the position in the reply, so the surviving "dup" carries 2, not the
    // 0 of the first one.
    EXPECT_EQ(dup.sort, 2);
    const ToolboxOptionInfo x = sent[0].options.value("x");
    // Type 9 is logged as an error but the option is kept and falls back to a button. Its state 1
    // makes it disabled.
    EXPECT_EQ(x.type, Type::Button);
    EXPECT_FALSE(x.enabled);
    const auto typeError = LogCapture::instance().withMessage("encountered an unexpected toolbox type");
    ASSERT_EQ(typeError.size(), 1u);
    EXPECT_EQ(typeError[0].field("type"), "9");
    EXPECT_EQ(controlsUpdated.count(), 1);

    // An empty but partial reply: nothing may be removed, and the cache has to stay as it was.
    service.processTools({}, {}, false);
    EXPECT_EQ(cardsRemoved.count(), 0);
    EXPECT_EQ(controlsRemoved.count(), 0);
    service.processTools(cards, controls);
    EXPECT_EQ(cardsUpdated.count(), 1) << "the partial reply kept the cache, so nothing is new";
    service.processTools({}, {});
    ASSERT_EQ(cardsRemoved.count(), 1);
    EXPECT_EQ(cardsRemoved[0][0].value<QSet<QString>>(), QSet<QString>({ "c1" }));
    EXPECT_EQ(controlsRemoved.count(), 1);

    // A room change tells the manager everything is gone.
    service.processTools(cards, controls);
    // The cache was refilled just before, so the new room has something to clear, and both removal
    // counts go from 1 to 2.
    service.setRoomId("other-room");
    EXPECT_EQ(cardsRemoved.count(), 2);
    EXPECT_EQ(controlsRemoved.count(), 2);
}

TEST(ToolboxServiceTest, FetchesOnlyWithEverythingSetAndPostsOnlyOverHttp)
{
    LogCapture::instance().clear();
    ToolboxService service(nullptr);
    service.requestRefresh();
    EXPECT_FALSE(service.isRefreshTimerActive());
    // Invoked by name and directly, so refresh has finished when the log is read on the next line.
    QMetaObject::invokeMethod(&service, "refresh", Qt::DirectConnection);
    EXPECT_EQ(
        LogCapture::instance().withMessage("aborting request tools because service is not enabled").size(),
        1u);

    service.setEnabled(true);
    service.setToken("join");
    // gRPC connects lazily, so creating the channel needs no server on that port.
    service.setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
    EXPECT_FALSE(service.isRefreshTimerActive()) << "no room yet";
    // Polling needs the enabled flag, a token, a channel and a room id. The room is the last of
    // the four here, and setting it starts the timer.
    service.setRoomId("room");
    EXPECT_TRUE(service.isRefreshTimerActive());
    service.setEnabled(false);
    EXPECT_FALSE(service.isRefreshTimerActive());

    // None of these schemes may lead to a request. The refusal is logged before
    // processInternalAction returns, with the scheme as a field, so no waiting is needed.
    for (const char* url : { "file:///etc/passwd", "korvanta://cmd/quit", "ftp://127.0.0.1/x" }) {
        SCOPED_TRACE(url);
        LogCapture::instance().clear();
        service.processInternalAction("o", url, "t");
        const auto refused = LogCapture::instance().withMessage("action not sent");
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].field("scheme"), QUrl(url).scheme().toStdString());
    }
}

TEST(ToolboxServiceTest, AnUnexpectedErrorInTheCallIsLoggedAndPollingGoesOn)
{
    int calls = 0;
    std::function<void()> fault;
    toolboxService::ListToolsReply reply;
    toolboxService::Card* shown = reply.add_cards();
    shown->set_id("c1");
    ToolboxIntervals fast;
    // Shortens the polling interval so that the waits for a further call end quickly.
    fast.disconnected = std::chrono::milliseconds(20);
    // Stands in for the list call. It counts first, so failing calls are counted too, then raises
    // the current fault or returns a copy of the reply. It captures by reference: later changes to
    // fault and reply reach the next poll, and both have to be declared before the service so that
    // they outlive it.
    ToolboxService service(nullptr, fast, [&](auto&, auto&, auto&, auto&) {
        ++calls;
        if (fault) {
            fault();
        }
        return reply;
    });
    QSignalSpy cardsUpdated(&service, &ToolboxService::cardsUpdated);
    QSignalSpy cardsRemoved(&service, &ToolboxService::cardsRemoved);
    service.setEnabled(true);
    service.setToken("join");
    service.setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
    service.setRoomId("room");
    QMetaObject::invokeMethod(&service, "refresh", Qt::DirectConnection);
    ASSERT_EQ(cardsUpdated.count(), 1);

    // From here on a successful answer would remove "c1". That gives the check for no removals its
    // meaning: a failure treated as an empty reply would show up there.
    reply.clear_cards();
    for (const UnexpectedError& c : unexpectedErrors()) {
        SCOPED_TRACE(c.what);
        LogCapture::instance().clear();
        fault = c.raise;
        QMetaObject::invokeMethod(&service, "refresh", Qt::DirectConnection);
        // The event loop has not run since the log was cleared, so no timed poll can add a second
        // record.
        const auto records = LogCapture::instance().withMessage("unexpected error on tool list");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, flog::error_level);
        EXPECT_EQ(records[0].field("error"), c.text);
        EXPECT_EQ(cardsUpdated.count(), 1);
        EXPECT_EQ(cardsRemoved.count(), 0) << "a failed call leaves the cards as they were";
        // Taken after the direct call, so only a poll from the timer can raise the count. That
        // shows the error did not stop the polling.
        const int before = calls;
        ASSERT_TRUE(spinUntil([&] { return calls > before; })) << "the next poll comes";
    }

    // The card was still cached: the first answer without it removes it.
    fault = nullptr;
    // With the fault emptied, the replaced call returns the reply without cards. The removal takes
    // "c1" out of the cache, so later polls do not report it again.
    ASSERT_TRUE(spinUntil([&] { return cardsRemoved.count() == 1; }));
    EXPECT_EQ(cardsRemoved[0][0].value<QSet<QString>>(), QSet<QString>({ "c1" }));
}

// A one-shot HTTP(S) peer on 127.0.0.1: keeps the first request's head and body, answers 200.
class ActionPeer : public QObject {
public:
    explicit ActionPeer(bool tls)
    {
        if (tls) {
            auto* server = new QSslServer(this);
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            // The certificate is self-signed, so a client that verifies its peer against the usual
            // authorities has to reject it.
            config.setLocalCertificate(
                QSslCertificate::fromPath(testcerts::selfSignedCertificatePath).value(0));
            QFile key(testcerts::selfSignedKeyPath);
            key.open(QIODevice::ReadOnly);
            config.setPrivateKey(QSslKey(&key, QSsl::Rsa));
            server->setSslConfiguration(config);
            _server = server;
        } else {
            _server = new QTcpServer(this);
        }
        // Port 0 lets the system pick a free one; url reads the chosen port back.
        _server->listen(QHostAddress::LocalHost, 0);
        // Signals a connection that is already queued, so nextPendingConnection has one to return.
        // With QSslServer that is after the handshake.
        connect(_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            QTcpSocket* socket = _server->nextPendingConnection();
            connect(socket, &QIODevice::readyRead, this, [this, socket] {
                // A request can arrive in several pieces, so they are collected until the blank
                // line that ends the head. The posted form is empty, so no body has to be awaited
                // before answering.
                request += socket->readAll();
                if (request.contains("\r\n\r\n")) {
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                }
            });
        });
    }

    QString url() const
    {
        return QStringLiteral("http%1://127.0.0.1:%2/post")
            .arg(qobject_cast<QSslServer*>(_server) ? "s" : "")
            .arg(_server->serverPort());
    }

    QByteArray request;

private:
    QTcpServer* _server = nullptr;
};

TEST(ToolboxServiceTest, InternalActionsPostAnEmptyFormAndTlsIsVerified)
{
    ToolboxService service(nullptr);
    // requestRefresh is a signal, so the spy sees the wish to refresh even though this service has
    // no room or channel to fetch with.
    QSignalSpy refresh(&service, &ToolboxService::requestRefresh);

    ActionPeer plain(false);
    service.processInternalAction("p", plain.url(), "text.p");
    ASSERT_TRUE(spinUntil([&] { return refresh.count() == 1; }))
        << "a done action refreshes without the live stream";
    // Header names are case-insensitive, so everything is lowered and the expected texts are
    // written in lower case.
    const QByteArray head = plain.request.toLower();
    EXPECT_TRUE(head.startsWith("post /post http/1.1")) << plain.request.toStdString();
    EXPECT_TRUE(head.contains("content-type: application/x-www-form-urlencoded"))
        << plain.request.toStdString();
    EXPECT_TRUE(head.contains("content-length: 0")) << plain.request.toStdString();

    service.setLiveServiceConnected(true);
    refresh.clear();
    ActionPeer again(false);
    LogCapture::instance().clear();
    service.processInternalAction("p", again.url(), "text.p");
    ASSERT_TRUE(spinUntil([&] { return !again.request.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(refresh.count(), 0) << "with the live stream its change event brings the refresh";

    ActionPeer refusing(true);
    LogCapture::instance().clear();
    service.processInternalAction("s", refusing.url(), "text.s");
    ASSERT_TRUE(spinUntil([&] { return !LogCapture::instance().withMessage("network error").empty(); }));
    const auto records = LogCapture::instance().records();
    // -1 means not found yet; the loop keeps the first position of each message so that their
    // order can be compared.
    int ssl = -1;
    int network = -1;
    for (int i = 0; i < int(records.size()); ++i) {
        if (records[std::size_t(i)].message == "SSL network error" && ssl < 0) {
            ssl = i;
        }
        if (records[std::size_t(i)].message == "network error" && network < 0) {
            network = i;
        }
    }
    // Checked first, because a missing SSL record would leave -1 and pass the comparison below.
    ASSERT_GE(ssl, 0);
    EXPECT_LT(ssl, network);
    EXPECT_EQ(records[std::size_t(network)].field("id"), "s");
    EXPECT_EQ(records[std::size_t(network)].field("host"), "127.0.0.1");
}

// Receives what the desktop opener would open.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by its name, which is why the class needs the Q_OBJECT
    // macro and the moc include at the end.
    void open(const QUrl& url) { opened.append(url); }
};

TEST(ToolboxManagerTest, ActionsGoToTheOpenerOrTheServiceAndShutdownDropsTheService)
{
    ShutdownHandler handler(nullptr);
    ToolboxManager manager(&handler.registry(), nullptr);
    UrlSink sink;
    // With these handlers set, no link reaches the real desktop. The schemes that must be refused
    // are included as well, so one that slipped through would appear in the sink's list.
    for (const char* scheme : { "http", "https", "mailto", "file", "korvanta" }) {
        QDesktopServices::setUrlHandler(scheme, &sink, "open");
    }
    QSignalSpy internal(&manager, &ToolboxManager::processInternalAction);
    LogCapture::instance().clear();

    // A null option and one without a URL must each return after one log record, before anything
    // is opened or posted.
    manager.processAction(nullptr);
    ToolboxOption noUrl(option("n", Type::Button, 0, ""), nullptr);
    manager.processAction(&noUrl);
    EXPECT_EQ(LogCapture::instance().withMessage("cannot process action on a null option").size(), 1u);
    EXPECT_EQ(
        LogCapture::instance().withMessage("cannot process action on option due to empty url").size(), 1u);

    for (const char* url : { "https://127.0.0.1/page", "mailto:ada@example.com" }) {
        ToolboxOption external(option("e", Type::Context, 0, url, true), nullptr);
        manager.processAction(&external);
    }
    for (const char* url : { "file:///etc/passwd", "korvanta://cmd/quit" }) {
        ToolboxOption external(option("e", Type::Context, 0, url, true), nullptr);
        manager.processAction(&external);
    }
    EXPECT_EQ(sink.opened, QList<QUrl>({ QUrl("https://127.0.0.1/page"), QUrl("mailto:ada@example.com") }));
    EXPECT_EQ(LogCapture::instance().withMessage("link not opened").size(), 2u);
    EXPECT_EQ(internal.count(), 0);

    // The helper leaves external false, so this action goes to the service by signal, with the
    // option id as first argument. The opener is not involved.
    ToolboxOption post(option("p", Type::Radio, 0, "https://127.0.0.1/post"), nullptr);
    manager.processAction(&post);
    ASSERT_EQ(internal.count(), 1);
    EXPECT_EQ(internal[0][0].toString(), "p");

    manager.setEnabled(true);
    // Waits for the enabled state, so that the false expected after shutdown is a real change.
    ASSERT_TRUE(spinUntil([&] { return manager.enabled(); }));
    QSignalSpy completed(&handler, &ShutdownHandler::shutdownCompleted);
    handler.shutdown();
    // The manager has to be disabled as soon as shutdown returns, while completion is only awaited
    // through the event loop.
    EXPECT_FALSE(manager.enabled());
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));
    // The sink lives on the stack, so the handlers have to be unset before it is destroyed;
    // otherwise they would refer to a dead object.
    for (const char* scheme : { "http", "https", "mailto", "file", "korvanta" }) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

} // namespace

#include "toolbox_test.moc"

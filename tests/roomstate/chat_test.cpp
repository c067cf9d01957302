/*
 * Checks how chat messages are stored, filtered, grouped and copied. Messages go into a ChatModel
 * that looks up their senders in a UserModel, and proxies on top of it choose which rows are
 * shown. The fixture knows one user, so a message from another sender exercises the fallback for
 * unknown ones. Rows hold ChatMsg objects, whose grouping flags are checked behind a master proxy.
 * Signal spies and captured log entries show what is announced, and the list of languages is
 * tested by itself.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "model_tester.h"
#include "roomstate/chat_language_model.h"
#include "roomstate/chat_model.h"
#include "roomstate/chat_proxy_model.h"
#include "roomstate/user_model.h"
#include "roomstate_test_util.h"

namespace {

// Language and source language are equal by default, which makes a message an original; passing
// different ones, such as "en" from "de", makes it a translation.
ChatMsgInfo message(const QString& id, const QString& from, const QString& text, qint64 timeMs,
    ChatMsgType::Type type = ChatMsgType::RoomChat, const QString& language = "en",
    const QString& source = "en")
{
    return ChatMsgInfo(id, from, QString(), type, ChatMsgType::ToGroup, text, QString(),
        QDateTime::fromMSecsSinceEpoch(timeMs), language, source);
}

TEST(ChatHtmlTest, Table)
{
    struct Case {
        QString text;
        QString html;
    };
    const std::vector<Case> cases = {
        { "a\nb", "a<br/>b" },
        { "x < y", "x &lt; y" },
        { "see www.example.com now", "see <a href=\"http://www.example.com\">www.example.com</a> now" },
        { "https://example.com/a?b=1&c=2",
            "<a href=\"https://example.com/a?b=1&amp;c=2\">https://example.com/a?b=1&amp;c=2</a>" },
        { "HTTP://Example.com", "<a href=\"HTTP://Example.com\">HTTP://Example.com</a>" },
        { "ann@example.com", "<a href=\"mailto:ann@example.com\">ann@example.com</a>" },
        // Links only to the web: other schemes in remote text stay text.
        { "file://server/share/setup.exe", "file://server/share/setup.exe" },
        { "smb://server/share", "smb://server/share" },
        { "\"quoted\"", "&quot;quoted&quot;" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chatMsgHelpers::splitKeepWhitespace(c.text).toStdString(), c.html.toStdString())
            << c.text.toStdString();
    }
}

class ChatModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserInfo ann = makeUser("u1", "Ann");
        ann.initials = "AN";
        users.userUpdate(ann);
    }
    // Order matters: the model is given a pointer to users, and the tester one to the model.
    // Members are destroyed in reverse, so neither pointer outlives its target.
    TestShutdown shutdown;
    UserModel users { shutdown.registry(), nullptr };
    ChatModel model { &users, nullptr };
    ModelTester tester { &model };
};

TEST_F(ChatModelTest, SenderNamesAndTranscriptions)
{
    QSignalSpy newMessage(&model, &ChatModel::newMessage);
    QSignalSpy languages(&model, &ChatModel::newLanguage);
    ChatMsgInfo known = message("m1", "u1", "hi", 1000);
    // The user list wins over the name sent with the message: m1 shows "Ann". An unknown sender,
    // as in m2, shows its id and has no initials.
    known.senderDisplayName = "Old name";
    model.addChatMsg(known);
    model.addChatMsg(message("m2", "ghost", "hello", 2000));
    // A transcription from an unknown sender is dropped, though room chat from the same sender is
    // kept. Five calls thus give four rows and four newMessage signals.
    model.addChatMsg(message("t0", "ghost", "dropped", 2500, ChatMsgType::Transcription));
    model.addChatMsg(message("t1", "u1", "line", 3000, ChatMsgType::Transcription, "de", "de"));
    model.addChatMsg(message("t2", "u1", "Zeile", 3000, ChatMsgType::Transcription, "en", "de"));
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.getMsgById("m1")->fromDisplayName(), "Ann");
    EXPECT_EQ(model.getMsgById("m1")->initials(), "AN");
    EXPECT_EQ(model.getMsgById("m2")->fromDisplayName(), "ghost");
    EXPECT_EQ(model.getMsgById("m2")->initials(), "");
    EXPECT_EQ(newMessage.count(), 4);
    // Only the two kept transcriptions report a language. The second argument tells whether it is
    // a translation: false for "de" from "de", true for "en" from "de".
    ASSERT_EQ(languages.count(), 2);
    EXPECT_FALSE(languages.at(0).at(1).toBool());
    EXPECT_TRUE(languages.at(1).at(1).toBool());
}

TEST_F(ChatModelTest, CorrectionReplacesTextInPlace)
{
    model.addChatMsg(message("t1", "u1", "hel", 1000, ChatMsgType::Transcription));
    ChatMsg* msg = model.getMsgById("t1");
    QStringList order;
    // The lambdas capture order by reference, while msg and the model live on after the test body.
    // This context is declared after order and so destroyed first, which disconnects them in time.
    QObject context;
    QObject::connect(msg, &ChatMsg::textChanged, &context, [&] { order << "text"; });
    QObject::connect(msg, &ChatMsg::htmlChanged, &context, [&] { order << "html"; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &context, [&] { order << "data"; });
    QSignalSpy newMessage(&model, &ChatModel::newMessage);
    // The same id updates the existing object, so msg stays valid and no new message is announced.
    // The repeat with unchanged text emits no text or html signal but still a dataChanged, hence
    // one, one and two.
    model.addChatMsg(message("t1", "u1", "hello", 1000, ChatMsgType::Transcription));
    model.addChatMsg(message("t1", "u1", "hello", 1000, ChatMsgType::Transcription));
    EXPECT_EQ(order.count("text"), 1);
    EXPECT_EQ(order.count("html"), 1);
    EXPECT_EQ(order.count("data"), 2);
    EXPECT_LT(order.indexOf("text"), order.indexOf("html"));
    EXPECT_EQ(newMessage.count(), 0);
    EXPECT_EQ(msg->html(), "hello");
}

// Without ids all such messages would match one another and overwrite each other's text.
TEST_F(ChatModelTest, MessagesWithoutIdStaySeparate)
{
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    model.addChatMsg(message("", "u1", "first", 1000));
    model.addChatMsg(message("", "u1", "second", 2000));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(logs.withMessage("chat message without id, adding it under a local id").size(), 2u);
    auto* first = model.data(model.index(0, 0)).value<ChatMsg*>();
    auto* second = model.data(model.index(1, 0)).value<ChatMsg*>();
    EXPECT_EQ(first->text(), "first");
    EXPECT_EQ(second->text(), "second");
    EXPECT_FALSE(first->id().isEmpty());
    EXPECT_NE(first->id(), second->id());

    model.deleteMsg(first->id());
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).value<ChatMsg*>()->text(), "second");
    drainEvents();
}

TEST_F(ChatModelTest, DeleteAndClear)
{
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    model.deleteMsg("nope");
    const auto error = logs.find("could not find message");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field("msgId"), "nope");
    QSignalSpy size(&model, &ItemModelBase::sizeChanged);
    // The model is already empty here, and clearing still emits sizeChanged once.
    model.clearMsgs();
    EXPECT_EQ(size.count(), 1);
    model.mockChatMsg("m", "u9", "text", "Nine", "");
    EXPECT_EQ(model.rowCount(), 1);
    model.debugTranslations();
    EXPECT_EQ(model.rowCount(), 1);
    drainEvents();
}

class ChatProxyTest : public ChatModelTest {
protected:
    // receivedAt is the arrival time, apart from the message's own timeMs. The default argument is
    // evaluated anew at each call, so leaving it out means received now.
    void add(const QString& id, const QString& from, qint64 timeMs,
        const QDateTime& receivedAt = QDateTime::currentDateTime())
    {
        model.addChatMsgWithTime(message(id, from, "text " + id, timeMs), receivedAt);
    }
};

TEST_F(ChatProxyTest, DefaultAcceptsNothing)
{
    add("a", "u1", 1000);
    ChatProxyModel proxy;
    proxy.setSourceModel(&model);
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.sortOrder(), Qt::DescendingOrder);
}

TEST_F(ChatProxyTest, GroupingWindow)
{
    ChatMasterProxyModel proxy;
    ModelTester proxyTester(&proxy);
    proxy.setAcceptedMessageTypes({ int(ChatMsgType::RoomChat) });
    proxy.setSourceModel(&model);
    // The limit is two minutes between neighbours of one sender, inclusive: a to b is 120000 ms
    // and stays one group, b to c is 120001 ms and starts another.
    add("a", "u1", 0);
    add("b", "u1", 120000);
    add("c", "u1", 240001);
    ChatMsg* a = model.getMsgById("a");
    ChatMsg* b = model.getMsgById("b");
    ChatMsg* c = model.getMsgById("c");
    EXPECT_FALSE(a->lastInGroup());
    EXPECT_FALSE(b->firstInGroup());
    EXPECT_TRUE(b->lastInGroup());
    EXPECT_TRUE(c->firstInGroup());

    // Removing the only message between two of one sender a minute apart joins them.
    add("x", "u1", 1000000);
    add("y", "other", 1030000);
    add("z", "u1", 1060000);
    EXPECT_TRUE(model.getMsgById("z")->firstInGroup());
    // Both neighbours have to be updated: z stops being first and x stops being last.
    model.deleteMsg("y");
    EXPECT_FALSE(model.getMsgById("z")->firstInGroup());
    EXPECT_FALSE(model.getMsgById("x")->lastInGroup());
    drainEvents();
}

TEST_F(ChatProxyTest, LanguagesReadStateAndNewMessages)
{
    model.addChatMsg(message("o", "u1", "original", 1000, ChatMsgType::Transcription, "de", "de"));
    model.addChatMsg(message("t", "u1", "translation", 1000, ChatMsgType::Transcription, "en", "de"));
    ChatProxyModel proxy;
    proxy.setAcceptedMessageTypes({ int(ChatMsgType::Transcription) });
    proxy.setSubroomFilterEnabled(false);
    // "-" selects messages still in their source language, so the German original passes and its
    // English translation does not.
    proxy.setFilterLanguage("-");
    proxy.setSourceModel(&model);
    ASSERT_EQ(proxy.rowCount(), 1);
    EXPECT_EQ(proxy.msgAt(0)->id(), "o");
    proxy.setFilterLanguage("en");
    ASSERT_EQ(proxy.rowCount(), 1);
    EXPECT_EQ(proxy.msgAt(0)->id(), "t");

    ChatProxyModel unread;
    unread.setAcceptedMessageTypes({ int(ChatMsgType::Transcription) });
    unread.setSubroomFilterEnabled(false);
    unread.setFilterReadMessages(true);
    unread.setSourceModel(&model);
    EXPECT_EQ(unread.rowCount(), 2);
    // Marked messages leave this proxy because it filters read ones, while the source model keeps
    // both.
    unread.markAllAsRead();
    EXPECT_EQ(unread.rowCount(), 0);
    EXPECT_EQ(model.rowCount(), 2);

    ChatProxyModel rooms;
    rooms.setAcceptedMessageTypes({ int(ChatMsgType::RoomChat) });
    // The filter first hides the message received 5 s ago; lifting it adds a row but no signal.
    // Newness depends on the arrival time, not on the row insertion, so a message received just
    // now is announced.
    rooms.setFilterSubroomId("elsewhere");
    rooms.setSourceModel(&model);
    QSignalSpy announced(&rooms, &ChatProxyModel::newMessage);
    add("old", "u1", 5000, QDateTime::currentDateTime().addSecs(-5));
    rooms.setFilterSubroomId("");
    EXPECT_EQ(rooms.rowCount(), 1);
    EXPECT_EQ(announced.count(), 0) << "a message of 5 s ago that comes in through the filter";
    add("fresh", "u1", 6000);
    EXPECT_EQ(announced.count(), 1);
}

TEST_F(ChatProxyTest, CopyToClipboard)
{
    ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    ChatProxyModel proxy;
    proxy.setAcceptedMessageTypes({ int(ChatMsgType::RoomChat) });
    proxy.setSourceModel(&model);
    const QDateTime older = QDateTime(QDate(2026, 1, 2), QTime(9, 5));
    const QDateTime newer = QDateTime(QDate(2026, 1, 2), QTime(9, 7));
    add("1", "u1", older.toMSecsSinceEpoch());
    add("2", "ghost", newer.toMSecsSinceEpoch());
    // Each message gives a heading, its text and a blank line, older first although the proxy
    // sorts descending by default: 2 * 3 + 1 closing line = 7. Without the closing text the
    // trailing blank goes too, leaving 5.
    proxy.copyToClipboard("Bye");
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    ASSERT_EQ(lines.size(), 7) << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(lines[0], "Ann  " + QLocale().toString(older.time(), QLocale::ShortFormat));
    EXPECT_EQ(lines[1], "text 1");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "ghost  " + QLocale().toString(newer.time(), QLocale::ShortFormat));
    EXPECT_EQ(lines[6], "Bye");
    proxy.copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().split('\n').size(), 5);
}

TEST(ChatLanguageModelTest, CollectsLanguages)
{
    ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    ChatLanguageModel model;
    ModelTester tester(&model);
    QSignalSpy size(&model, &ItemModelBase::sizeChanged);
    QSignalSpy first(&model, &ChatLanguageModel::firstAvailableLanguageChanged);
    model.clearLanguages();
    EXPECT_EQ(size.count(), 0);
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(model.getLanguageName("en"), "");
    model.addLanguage("", true);
    EXPECT_EQ(size.count(), 0);

    model.addLanguage("fr", false);
    model.addLanguage("en", true);
    model.addLanguage("de", false);
    // Adding a language again neither adds a row nor changes its translation flag, so "de" stays
    // false in row 2 and five calls give four rows.
    model.addLanguage("de", true);
    model.addLanguage("pt", false);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.firstAvailableLanguage(), "fr");
    EXPECT_EQ(model.getLanguageName("en"), "English");
    EXPECT_EQ(model.getLanguageName("pt"), "pt");
    EXPECT_FALSE(model.data(model.index(2, 0), ChatLanguageModel::TranslationRole).toBool());
    EXPECT_EQ(model.data(model.index(2, 0), Qt::DisplayRole).toString(), "Deutsch");

    ChatLanguageProxyModel proxy;
    ModelTester proxyTester(&proxy);
    proxy.setSourceModel(&model);
    // The source keeps the order of adding, fr, en, de, pt; the proxy sorts by shown name, so
    // Deutsch comes before English and Français.
    EXPECT_EQ(proxy.index(1, 0).data().toString(), "English");
    EXPECT_EQ(proxy.index(2, 0).data().toString(), QString::fromUtf8("Français"));

    first.clear();
    model.clearLanguages();
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(model.firstAvailableLanguage(), "");
}

} // namespace

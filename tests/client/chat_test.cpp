// The group chat and short messages on the real client in demo-room, with grace as a room_probe
// user: ada and grace write to each other through the sidebar's chat panel, remote markup and a
// name made of markup show as text (nothing is fetched, nothing is opened), ada's moderator menu
// copies the history, and ada's short messages reach grace sent to her, to her group and to all
// groups, while grace's message gets its answer from ada's feed. One fresh start per entry.

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTcpServer>
#include <QTest>

#include "app.h"
#include "roomstate/subroom.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "test_client.h"

namespace {

using testclient::ProbeUser;

class Chat : public ClientTest {
protected:
    // Ada in demo-room with grace's probe beside her, as ada's list shows it; null when that
    // does not come about.
    ProbeUser* adaWithGrace()
    {
        if (!client.logInAsAda() || !client.join(QStringLiteral("demo-room"))) {
            ADD_FAILURE() << "ada did not get into demo-room";
            return nullptr;
        }
        ProbeUser& grace
            = client.startProbeUser(QStringLiteral("grace@example.com"), QStringLiteral("demo-room"),
                { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) });
        if (!grace.waitUntilConnected() || !client.waitFor([&] {
                return client.app().userModel()->getUserById(QStringLiteral("user-grace")) != nullptr;
            })) {
            ADD_FAILURE() << "grace never showed in ada's room";
            return nullptr;
        }
        return &grace;
    }

    // Whether no other button of the row covers the button's centre: the row places its buttons
    // once it is laid out, and a click before that lands on whichever lies on top.
    static bool placed(QQuickItem* button)
    {
        QQuickItem* row = button->parentItem();
        if (!row)
            return false;
        const QPointF centre = button->mapToItem(row, QPointF(button->width() / 2, button->height() / 2));
        const QList<QQuickItem*> siblings = row->childItems();
        for (QQuickItem* other : siblings) {
            if (other != button && other->isVisible() && other->width() > 0
                && QRectF(other->position(), other->size()).contains(centre))
                return false;
        }
        return true;
    }

    // Opens the group chat from the stage's sidebar menu, in a window wide enough for the sidebar.
    ::testing::AssertionResult openChatPanel()
    {
        client.window()->resize(1400, 860);
        if (!client.waitFor([&] { return client.window()->size() == QSize(1400, 860); }))
            return ::testing::AssertionFailure() << "the window kept its size";
        QQuickItem* button = nullptr;
        const bool ready = client.waitFor([&] {
            button = client.item(QStringLiteral("buttonMenuRoomChat"));
            return button && button->isVisible() && button->width() > 0 && placed(button);
        });
        if (!ready)
            return ::testing::AssertionFailure() << "the sidebar menu offers no chat";
        client.click(button);
        if (!client.visibleItem(QStringLiteral("panelSidebarGroupChatInput")))
            return ::testing::AssertionFailure() << "the chat panel never showed";
        return ::testing::AssertionSuccess();
    }

    // The chat panel's item of the message with this text, once it is there.
    QQuickItem* chatMessage(const QString& text)
    {
        QQuickItem* found = nullptr;
        client.waitFor([&] {
            QQuickItem* list = client.item(QStringLiteral("panelSidebarGroupChatList"));
            auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
            if (!content)
                return false;
            const QList<QQuickItem*> children = content->childItems();
            for (QQuickItem* child : children) {
                auto* msg = child->property("chatMsg").value<QObject*>();
                if (child->objectName() == QLatin1String("listItemGroupChatMessage") && msg
                    && msg->property("text").toString() == text && child->isVisible()
                    && child->height() > 0) {
                    found = child;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // The card in ada's feed of the short message with this text, once it shows.
    QQuickItem* feedCard(const QString& text)
    {
        QQuickItem* found = nullptr;
        client.waitFor([&] {
            QQuickItem* list = client.item(QStringLiteral("directMessageFeedList"));
            auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
            if (!content)
                return false;
            const QList<QQuickItem*> children = content->childItems();
            for (QQuickItem* child : children) {
                auto* card = child->objectName() == QLatin1String("directMessageFeedCard")
                    ? child->findChild<QQuickItem*>(QStringLiteral("panelDirectMessagePreview"))
                    : nullptr;
                auto* msg = card ? card->property("message").value<QObject*>() : nullptr;
                if (msg && msg->property("text").toString() == text && card->isVisible()
                    && card->height() > 0) {
                    found = card;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // What a reader sees of a message: the plain text of its rich-text body, or the text of its
    // plain label.
    static QString shownText(QQuickItem* message)
    {
        auto* body = message->property("bodyText").value<QQuickItem*>();
        if (!body)
            return {};
        if (body->metaObject()->indexOfMethod("getText(int,int)") < 0)
            return body->property("text").toString();
        QString text;
        QMetaObject::invokeMethod(body, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
            Q_ARG(int, body->property("length").toInt()));
        return text;
    }

    // The first line from `from` on of the probe's received messages of `model` with this text.
    static QJsonObject received(
        ProbeUser& probe, const char* model, const QString& text, std::size_t from = 0)
    {
        return probe.waitForLine(
            [&](const QJsonObject& line) {
                return line.value(QStringLiteral("model")).toString() == QLatin1String(model)
                    && line.value(QStringLiteral("added")).toObject().value(QStringLiteral("text")).toString()
                    == text;
            },
            from);
    }

    // Types into the text field of a short-message composer (found by its objectName) and sends
    // with Enter.
    ::testing::AssertionResult composeAndSend(const QString& composerName, const QString& text)
    {
        QQuickItem* composer = client.visibleItem(composerName);
        if (!composer)
            return ::testing::AssertionFailure() << composerName.toStdString() << " never showed";
        auto* field = composer->property("textField").value<QQuickItem*>();
        if (!field || !client.waitUntilStill(composer))
            return ::testing::AssertionFailure() << composerName.toStdString() << " has no settled field";
        auto* input = field->property("input").value<QQuickItem*>();
        if (!input)
            return ::testing::AssertionFailure() << composerName.toStdString() << " has no input";
        // A click into the field until its text holds the focus for a quarter of a second: the
        // stack's view change may still move the focus once after the view showed.
        QElapsedTimer held;
        bool holding = false;
        const bool focused = client.waitFor([&] {
            if (!input->hasActiveFocus()) {
                holding = false;
                client.click(field);
                return false;
            }
            if (!holding) {
                holding = true;
                held.restart();
            }
            return held.elapsed() >= 250;
        });
        if (!focused) {
            QQuickItem* focus = client.window()->activeFocusItem();
            return ::testing::AssertionFailure()
                << composerName.toStdString() << "'s field took no focus; it is on "
                << (focus ? focus->metaObject()->className() : "nothing") << " "
                << (focus ? focus->objectName().toStdString() : "") << " parent "
                << (focus && focus->parentItem() ? focus->parentItem()->objectName().toStdString() : "")
                << " input " << (input ? input->metaObject()->className() : "none");
        }
        client.typeText(text);
        if (!client.waitFor([&] { return input->property("text").toString() == text; }))
            return ::testing::AssertionFailure()
                << "the field holds " << input->property("text").toString().toStdString();
        client.keyClick(Qt::Key_Return);
        return ::testing::AssertionSuccess();
    }

    // Opens a context menu of the window (dialogUserContext, dialogSubroomContext) for `subject`.
    ::testing::AssertionResult openMenu(const char* dialog, QObject* subject)
    {
        QQuickItem* loader = client.item(QString::fromLatin1(dialog));
        if (!loader || !subject)
            return ::testing::AssertionFailure() << dialog << " or its subject is missing";
        QMetaObject::invokeMethod(loader, "openAtItem", Q_ARG(QVariant, QVariant::fromValue(subject)),
            Q_ARG(QVariant, QVariant::fromValue<QObject*>(client.window()->contentItem())),
            Q_ARG(QVariant, QStringLiteral("default")));
        const QString open = QStringLiteral("app.%1.item && app.%1.item.isOpen && !app.%1.item.isAboutToShow")
                                 .arg(QString::fromLatin1(dialog));
        if (!client.waitForEval(open))
            return ::testing::AssertionFailure() << dialog << " did not open";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Chat, BothWaysThroughThePanelWithMarkupAsTextAndTheHistoryCopied)
{
    // Anything the client fetched for an image in a message would come here.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    int requests = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] { ++requests; });

    ProbeUser* probe = adaWithGrace();
    ASSERT_NE(probe, nullptr);
    ProbeUser& grace = *probe;
    ASSERT_TRUE(openChatPanel());

    // Ada types and sends with Enter: grace gets it and ada's input empties once it is sent.
    QQuickItem* input = client.item(QStringLiteral("panelSidebarGroupChatInput"));
    ASSERT_TRUE(client.click(QStringLiteral("panelSidebarGroupChatInput")));
    auto* edit = input->property("input").value<QQuickItem*>();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(client.waitFor([&] { return edit->hasActiveFocus(); }));
    const QString fromAda = QStringLiteral("Hello Grace, can you read me?");
    client.typeText(fromAda);
    ASSERT_TRUE(client.waitFor([&] { return edit->property("text").toString() == fromAda; }));
    client.keyClick(Qt::Key_Return);
    const QJsonObject atGrace = received(grace, "chat", fromAda);
    ASSERT_FALSE(atGrace.isEmpty()) << "grace's probe never got ada's message";
    EXPECT_EQ(atGrace.value(QStringLiteral("added")).toObject().value(QStringLiteral("from")).toString(),
        QStringLiteral("user-ada"));
    EXPECT_TRUE(client.waitFor([&] { return edit->property("text").toString().isEmpty(); }));
    QQuickItem* own = chatMessage(fromAda);
    ASSERT_NE(own, nullptr) << "ada's own message is not in her panel";
    EXPECT_TRUE(own->property("ownMessage").toBool());
    EXPECT_EQ(shownText(own), fromAda);

    // Grace answers through her client: the message shows in ada's panel under her name.
    const QString fromGrace = QStringLiteral("Loud and clear, Ada");
    ASSERT_TRUE(grace.command(QStringLiteral("chat ") + fromGrace));
    QQuickItem* answer = chatMessage(fromGrace);
    ASSERT_NE(answer, nullptr) << "grace's message never showed in ada's panel";
    EXPECT_FALSE(answer->property("ownMessage").toBool());
    EXPECT_EQ(shownText(answer), fromGrace);
    EXPECT_TRUE(answer->property("showHeader").toBool());
    QQuickItem* name = answer->findChild<QQuickItem*>(QStringLiteral("listItemGroupChatMessageName"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->property("text").toString().startsWith(QStringLiteral("Grace")))
        << name->property("text").toString().toStdString();

    // Markup from another user is text: the image, the bold tag and the client's own link show as
    // typed, and only the web link becomes a link.
    const QString markup = QStringLiteral("Look <b>here</b> <img src=\"http://127.0.0.1:%1/x.png\"> "
                                          "korvanta://cmd/quit https://example.com/docs")
                               .arg(listener.serverPort());
    ASSERT_TRUE(grace.command(QStringLiteral("chat ") + markup));
    QQuickItem* marked = chatMessage(markup);
    ASSERT_NE(marked, nullptr) << "grace's markup message never showed";
    EXPECT_EQ(shownText(marked), markup);
    const QString html = marked->property("chatMsg").value<QObject*>()->property("html").toString();
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://example.com/docs\">"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("href=\"korvanta:"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
    // A drawn frame with the message in it, so that any image would have been asked for.
    EXPECT_FALSE(client.grab(QStringLiteral("markup")).isEmpty());

    // The moderator's menu on the list copies the history and says so.
    QQuickItem* area = client.item(QStringLiteral("panelSidebarGroupChatListArea"));
    ASSERT_NE(area, nullptr);
    QGuiApplication::clipboard()->clear();
    const QPoint nearTop = area->mapToScene(QPointF(area->width() / 2, 8)).toPoint();
    QTest::mouseClick(client.window(), Qt::RightButton, Qt::NoModifier, nearTop);
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("dialogChatContextCopyHistory")));
    ASSERT_TRUE(client.waitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); }))
        << "nothing reached the clipboard";
    const QString history = QGuiApplication::clipboard()->text();
    for (const QString& text : { fromAda, fromGrace, markup })
        EXPECT_TRUE(history.contains(text)) << history.toStdString();
    EXPECT_LT(history.indexOf(fromAda), history.indexOf(fromGrace)) << history.toStdString();
    EXPECT_TRUE(client.waitFor([&] {
        for (const testclient::Notification& n : client.notifications()) {
            if (n.title == QLatin1String("The history of the group chat has been copied to your clipboard"))
                return true;
        }
        return false;
    }));

    EXPECT_EQ(requests, 0) << "the client fetched the image of a chat message";
    EXPECT_FALSE(listener.hasPendingConnections());
    for (const QUrl& url : client.openedUrls())
        EXPECT_NE(url.scheme(), QStringLiteral("korvanta")) << url.toString().toStdString();
}

// Short messages to grace, to her group and to all groups reach her probe; her message in ada's
// feed gets its reply from the card, which then shows it was answered.
TEST_F(Chat, ShortMessagesToAPersonAGroupAndAllGroupsAndAReplyFromTheFeed)
{
    ProbeUser* probe = adaWithGrace();
    ASSERT_NE(probe, nullptr);
    ProbeUser& grace = *probe;
    ASSERT_TRUE(grace.command(QStringLiteral("subroom group-a")));
    ASSERT_TRUE(client.waitFor([&] {
        User* user = client.app().userModel()->getUserById(QStringLiteral("user-grace"));
        return user && user->subroomId() == QLatin1String("group-a");
    }));
    SubroomModel* groups = client.app().subroomModel();
    ASSERT_NE(groups, nullptr);

    struct Case {
        const char* what;
        const char* dialog;
        const char* entry;
        const char* composer;
        const char* status;
        QObject* subject;
        QString text;
    };
    const Case cases[] = {
        { "to grace", "dialogUserContext", "userContextSendMessage", "userContextComposer",
            "userContextSendStatus", client.app().userModel()->getUserById(QStringLiteral("user-grace")),
            QStringLiteral("Just for you, Grace") },
        { "to group A", "dialogSubroomContext", "subroomContextMessageGroup", "subroomContextComposer",
            "subroomContextSendStatus", groups->getSubroom(QStringLiteral("group-a")),
            QStringLiteral("Group A, five minutes left") },
        { "to all groups", "dialogSubroomContext", "subroomContextMessageAllGroups", "subroomContextComposer",
            "subroomContextSendStatus", groups->getSubroom(Subroom::lobbyId()),
            QStringLiteral("Everyone back to the lobby") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t from = grace.lines().size();
        ASSERT_TRUE(openMenu(c.dialog, c.subject));
        ASSERT_TRUE(client.clickWhenStill(QString::fromLatin1(c.entry)));
        ASSERT_TRUE(composeAndSend(QString::fromLatin1(c.composer), c.text));
        const QJsonObject line = received(grace, "direct", c.text, from);
        ASSERT_FALSE(line.isEmpty()) << "grace's probe never got the short message";
        EXPECT_EQ(line.value(QStringLiteral("added")).toObject().value(QStringLiteral("from")).toString(),
            QStringLiteral("user-ada"));
        // The confirmation, which Return closes (it holds the focus, not its back button), or its
        // Close button.
        QQuickItem* status = client.visibleItem(QString::fromLatin1(c.status));
        ASSERT_NE(status, nullptr) << "no confirmation showed";
        ASSERT_TRUE(client.waitUntilStill(status));
        QQuickItem* close = status->findChild<QQuickItem*>(QStringLiteral("directMessageFooterButton"));
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(client.waitFor([&] { return close->isVisible() && close->isEnabled(); }));
        const bool byKey = &c == &cases[0];
        if (byKey) {
            ASSERT_TRUE(client.waitFor([&] { return status->hasActiveFocus(); }))
                << "the confirmation did not take the focus";
            client.keyClick(Qt::Key_Return);
        } else {
            client.click(close);
        }
        ASSERT_TRUE(client.waitForEval(QStringLiteral("!app.%1.active || !app.%1.item || !app.%1.item.isOpen")
                                           .arg(QString::fromLatin1(c.dialog))))
            << (byKey ? "Return" : "Close") << " left the confirmation open";
    }

    // Grace writes to ada; ada answers from the card in her feed.
    const QString question = QStringLiteral("Can you share the agenda?");
    ASSERT_TRUE(grace.command(QStringLiteral("dm user user-ada ") + question));
    QQuickItem* card = feedCard(question);
    ASSERT_NE(card, nullptr) << "grace's message never reached ada's feed";
    ASSERT_TRUE(client.waitUntilStill(card));
    client.click(card);
    ASSERT_TRUE(client.waitFor([&] { return card->property("expanded").toBool(); }));
    QQuickItem* reply = card->findChild<QQuickItem*>(QStringLiteral("panelDirectMessagePreviewReply"));
    ASSERT_NE(reply, nullptr);
    ASSERT_TRUE(
        client.waitFor([&] { return reply->isEnabled() && reply->isVisible() && reply->height() > 0; }));
    ASSERT_TRUE(client.waitUntilStill(reply));
    client.click(reply);
    const std::size_t from = grace.lines().size();
    const QString answer = QStringLiteral("Sharing it now");
    ASSERT_TRUE(composeAndSend(QStringLiteral("directMessageFeedComposer"), answer));
    const QJsonObject line = received(grace, "direct", answer, from);
    ASSERT_FALSE(line.isEmpty()) << "the reply never reached grace";
    EXPECT_EQ(line.value(QStringLiteral("added")).toObject().value(QStringLiteral("from")).toString(),
        QStringLiteral("user-ada"));
    auto* message = card->property("message").value<QObject*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(client.waitFor([&] { return message->property("replied").toBool(); }));
    QQuickItem* replied = card->findChild<QQuickItem*>(QStringLiteral("panelDirectMessagePreviewReplied"));
    ASSERT_NE(replied, nullptr);
    EXPECT_TRUE(client.waitFor([&] { return replied->isVisible(); })) << "the card does not show the reply";
    // The confirmation closes the reply panel by itself and the card is there again.
    QQuickItem* panel = client.item(QStringLiteral("directMessageFeedReplyPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(client.waitFor([&] { return !panel->property("shown").toBool() && card->isVisible(); }));
}

// A person whose name is markup: the name shows as typed in the chat, on a short message's card
// and in the composer's title, and none of it acts.
TEST_F(Chat, ANameOfMarkupShowsAsText)
{
    ProbeUser* probe = adaWithGrace();
    ASSERT_NE(probe, nullptr);
    ProbeUser& grace = *probe;
    User* graceUser = client.app().userModel()->getUserById(QStringLiteral("user-grace"));
    ASSERT_NE(graceUser, nullptr);
    const QString markupName = graceUser->name();
    ASSERT_TRUE(markupName.contains(QStringLiteral("<b>")))
        << "the scenario names grace " << markupName.toStdString();

    ASSERT_TRUE(openChatPanel());
    const QString text = QStringLiteral("Who am I?");
    ASSERT_TRUE(grace.command(QStringLiteral("chat ") + text));
    QQuickItem* message = chatMessage(text);
    ASSERT_NE(message, nullptr);
    QQuickItem* name = message->findChild<QQuickItem*>(QStringLiteral("listItemGroupChatMessageName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), markupName);
    EXPECT_EQ(name->property("textFormat").toInt(), 0) << "the name is not plain text"; // Text.PlainText

    ASSERT_TRUE(grace.command(QStringLiteral("dm user user-ada ") + text));
    QQuickItem* card = feedCard(text);
    ASSERT_NE(card, nullptr) << "grace's short message never reached ada's feed";
    QQuickItem* sender = card->findChild<QQuickItem*>(QStringLiteral("panelDirectMessagePreviewSender"));
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->property("text").toString(), markupName);
    EXPECT_EQ(sender->property("textFormat").toInt(), 0) << "the sender line is not plain text";

    // The composer's title is rich text: the name in it arrives escaped.
    ASSERT_TRUE(openMenu("dialogUserContext", graceUser));
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("userContextSendMessage")));
    QQuickItem* composer = client.visibleItem(QStringLiteral("userContextComposer"));
    ASSERT_NE(composer, nullptr);
    auto* title = composer->property("title").value<QQuickItem*>();
    ASSERT_NE(title, nullptr);
    const QString titleText = title->property("text").toString();
    EXPECT_TRUE(titleText.contains(markupName.toHtmlEscaped())) << titleText.toStdString();
    EXPECT_FALSE(titleText.contains(QStringLiteral("<b>Grace"))) << titleText.toStdString();

    EXPECT_TRUE(client.openedUrls().isEmpty());
}

} // namespace

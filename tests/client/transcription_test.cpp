// The transcription panel in the stage's sidebar on the real client in demo-room: ada, a moderator,
// switches the room to live transcription and starts it from the panel's control bar; the platform's
// transcript lines then appear in the panel, a line spoken on is updated in place, and stopping keeps the
// lines under the stopped notice. The translation panel shows the lines in the language ada picks; a
// breakout group gets the breakout notice instead of the lines; copying puts every line and the footer on
// the clipboard. Each test has a fresh start.

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>

#include "test_client.h"

namespace {

class Transcription : public ClientTest {
protected:
    QJsonObject transcript(const QString& id, const QString& text)
    {
        return transcriptOf(QStringLiteral("user-ada"), id, text);
    }

    // A line the platform's transcriber heard from `user` in demo-room's lobby.
    QJsonObject transcriptOf(const QString& user, const QString& id, const QString& text)
    {
        return client.platformControl(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("transcript") },
            { QStringLiteral("room"), QStringLiteral("demo-room") }, { QStringLiteral("user"), user },
            { QStringLiteral("id"), id }, { QStringLiteral("text"), text } });
    }

    // The items named `objectName` under `root` (popups are not under it), depth first.
    static QList<QQuickItem*> inside(QQuickItem* root, const QString& objectName)
    {
        QList<QQuickItem*> found;
        if (!root)
            return found;
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == objectName)
                found.append(child);
            found.append(inside(child, objectName));
        }
        return found;
    }

    // The first of them that shows with a size, once one does; null when none does in time.
    QQuickItem* shownInside(QQuickItem* root, const QString& objectName)
    {
        QQuickItem* shown = nullptr;
        client.waitFor([&] {
            for (QQuickItem* item : inside(root, objectName)) {
                if (item->isVisible() && item->width() > 0 && item->height() > 0) {
                    shown = item;
                    return true;
                }
            }
            return false;
        });
        return shown;
    }

    // The texts of the items named `objectName` that show under `root`, top to bottom.
    static QStringList shownTexts(QQuickItem* root, const QString& objectName)
    {
        QList<QQuickItem*> items = inside(root, objectName);
        items.erase(std::remove_if(items.begin(), items.end(),
                        [](QQuickItem* item) { return !item->isVisible() || item->height() <= 0; }),
            items.end());
        std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QStringList texts;
        for (QQuickItem* item : items)
            texts.append(item->property("text").toString());
        return texts;
    }

    // The lines the panel shows, oldest first as the list draws them.
    static QStringList shownLines(QQuickItem* panel)
    {
        return shownTexts(panel, QStringLiteral("listItemTranscriptionMessageText"));
    }

    // Ada in demo-room with the panel of `contentType` in the stage's sidebar, the room switched to
    // live transcription (everyone speaks the room's language) and the service started from that
    // panel's control bar; `panel` is the panel `panelName`.
    ::testing::AssertionResult startLiveTranscription(
        const QString& contentType, const QString& panelName, QQuickItem** panel)
    {
        using ::testing::AssertionFailure;
        if (auto loggedIn = client.logInAsAda(); !loggedIn)
            return loggedIn;
        if (auto joined = client.join(QStringLiteral("demo-room")); !joined)
            return joined;
        if (!client.waitForEval(QStringLiteral("App.transcriptionManager.serviceAvailable")))
            return AssertionFailure() << "the room's transcription service never became available";
        client.window()->resize(1400, 860);
        if (!client.waitFor([&] { return client.item(QStringLiteral("stageSidebar")) != nullptr; }))
            return AssertionFailure() << "no sidebar on the stage";
        client.eval(
            QStringLiteral("app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.%1)")
                .arg(contentType));
        *panel = client.visibleItem(panelName);
        if (!*panel)
            return AssertionFailure() << panelName.toStdString() << " never showed";
        client.eval(QStringLiteral("App.transcriptionManager.userSpokenLanguageOverrideAllowed = false"));
        if (!client.waitForEval(
                QStringLiteral("!App.transcriptionManager.userSpokenLanguageOverrideAllowed")))
            return AssertionFailure() << "the room stayed with the digital interpreter";
        QQuickItem* start = shownInside(*panel, QStringLiteral("buttonTranscriptionStartStop"));
        if (!start)
            return AssertionFailure() << "no start button in the panel";
        client.click(start);
        if (!client.waitForEval(QStringLiteral("App.transcriptionManager.active === true")))
            return AssertionFailure() << "the service did not start";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Transcription, LinesAppearAndUpdateInPlace)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.serviceAvailable")));

    // The panel in the stage's sidebar, opened as the sidebar menu opens it.
    client.window()->resize(1400, 860);
    ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("stageSidebar")) != nullptr; }));
    client.eval(QStringLiteral(
        "app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.Transcription)"));
    QQuickItem* sidebar = client.visibleItem(QStringLiteral("sidebarPanelTranscription"));
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(client.item(QStringLiteral("stageSidebar"))->state(),
        QStringLiteral("multi_panel_sidebar_transcription"));
    QQuickItem* panel = client.visibleItem(QStringLiteral("panelSidebarTranscription"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(sidebar->isAncestorOf(panel));

    // demo-room lets everyone speak their own language; ada turns that off in the panel's menu.
    QQuickItem* options = client.visibleItem(QStringLiteral("buttonTranscriptionOptions"));
    ASSERT_NE(options, nullptr);
    client.click(options);
    QQuickItem* live = client.visibleItem(QStringLiteral("transcriptionSettingsLive"));
    ASSERT_NE(live, nullptr);
    client.click(live);
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("!App.transcriptionManager.userSpokenLanguageOverrideAllowed")));
    client.keyClick(Qt::Key_Escape);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.active === false")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.transcriptionProxyModel.size === 0")));

    QQuickItem* emptyState = client.visibleItem(QStringLiteral("transcriptionEmptyState"));
    ASSERT_NE(emptyState, nullptr);
    EXPECT_EQ(emptyState->property("text").toString(), QStringLiteral("Transcription"));

    QQuickItem* start = client.visibleItem(QStringLiteral("buttonTranscriptionStartStop"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->property("text").toString(), QStringLiteral("Start"));
    client.click(start);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.active === true")));
    EXPECT_TRUE(client.waitFor([&] { return start->property("text").toString() == QStringLiteral("Stop"); }));

    const QJsonObject first = transcript(QStringLiteral("line-1"), QStringLiteral("Good <b>morning</b>"));
    ASSERT_TRUE(first.value(QStringLiteral("ok")).toBool())
        << first.value(QStringLiteral("error")).toString().toStdString();
    QQuickItem* text = client.visibleItem(QStringLiteral("listItemTranscriptionMessageText"));
    ASSERT_NE(text, nullptr) << "the line never showed in the panel";
    // Plain text: the markup of a line is shown as it was said.
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Good <b>morning</b>"));

    ASSERT_TRUE(transcript(QStringLiteral("line-1"), QStringLiteral("Good <b>morning</b>, everyone"))
                    .value(QStringLiteral("ok"))
                    .toBool());
    EXPECT_TRUE(client.waitFor([&] {
        return text->property("text").toString() == QStringLiteral("Good <b>morning</b>, everyone");
    })) << text->property("text").toString().toStdString();
    EXPECT_EQ(client.eval(QStringLiteral("app.transcriptionProxyModel.size")).toInt(), 1);
    EXPECT_EQ(client.item(QStringLiteral("listItemTranscriptionMessageText")), text);

    client.click(start);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.active === false")));
    QQuickItem* stopped = client.visibleItem(QStringLiteral("transcriptionStoppedText"));
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->property("text").toString(), QStringLiteral("Transcription stopped"));
    EXPECT_TRUE(text->isVisible());
}

TEST_F(Transcription, TranslatedLinesShowOnceALanguageIsChosen)
{
    QQuickItem* panel = nullptr;
    ASSERT_TRUE(startLiveTranscription(
        QStringLiteral("Translation"), QStringLiteral("panelSidebarTranslation"), &panel));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.translationLanguage === '-'")));

    // A line before any language is chosen: the panel asks for one and shows no text.
    const QJsonObject first = transcript(QStringLiteral("line-1"), QStringLiteral("Good morning"));
    ASSERT_TRUE(first.value(QStringLiteral("ok")).toBool())
        << first.value(QStringLiteral("error")).toString().toStdString();
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.transcriptionProxyModel.size === 1")));
    QQuickItem* emptyState = shownInside(panel, QStringLiteral("transcriptionEmptyState"));
    ASSERT_NE(emptyState, nullptr);
    EXPECT_EQ(emptyState->property("text").toString(), QStringLiteral("Translation"));
    EXPECT_EQ(emptyState->property("description").toString(),
        QStringLiteral("Translation is now enabled in this meeting. Please select the language you prefer."));
    EXPECT_TRUE(shownLines(panel).isEmpty());

    QQuickItem* header = shownInside(panel, QStringLiteral("listItemTranslationHeader"));
    ASSERT_NE(header, nullptr);
    QObject* picker = header->property("picker").value<QObject*>();
    ASSERT_NE(picker, nullptr);
    QQuickItem* pick = shownInside(panel, QStringLiteral("languagePickerButton"));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->property("text").toString(), QStringLiteral("Select"));
    ASSERT_TRUE(client.waitFor([&] { return pick->isEnabled(); }));

    struct Choice {
        QString code;
        QString shortForm;
        QString name;
    };
    const Choice choices[] = {
        { QStringLiteral("de-DE"), QStringLiteral("DE"), QStringLiteral("German (Germany)") },
        { QStringLiteral("fr-FR"), QStringLiteral("FR"), QStringLiteral("French (France)") },
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.code.toStdString());
        client.click(pick);
        QQuickItem* row = client.visibleItem(QStringLiteral("languagePickerRow_") + choice.code);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->property("text").toString(),
            choice.name + QStringLiteral(" (") + choice.shortForm + QLatin1Char(')'));
        client.click(row);
        ASSERT_TRUE(client.waitForEval(
            QStringLiteral("App.transcriptionManager.translationLanguage === '%1'").arg(choice.code)));
        // The picker closes by itself once the choice has been seen.
        EXPECT_TRUE(client.waitFor([&] { return !picker->property("isOpen").toBool(); }));
        EXPECT_TRUE(client.waitFor([&] { return pick->property("text").toString() == choice.shortForm; }));
        EXPECT_EQ(header->property("chosenName").toString(), choice.name);

        // The line said before the choice now reads in the chosen language.
        const QString translated = QLatin1Char('[') + choice.code + QStringLiteral("] Good morning");
        EXPECT_TRUE(client.waitFor([&] { return shownLines(panel) == QStringList { translated }; }))
            << shownLines(panel).join(QLatin1Char('|')).toStdString();
    }

    // A further line arrives translated, under the first.
    ASSERT_TRUE(transcript(QStringLiteral("line-2"), QStringLiteral("Shall we start?"))
                    .value(QStringLiteral("ok"))
                    .toBool());
    const QStringList both { QStringLiteral("[fr-FR] Good morning"),
        QStringLiteral("[fr-FR] Shall we start?") };
    EXPECT_TRUE(client.waitFor([&] { return shownLines(panel) == both; }))
        << shownLines(panel).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(client.eval(QStringLiteral("app.translationProxyModel.size")).toInt(), 2);
    EXPECT_FALSE(emptyState->isVisible());
}

TEST_F(Transcription, ABreakoutGroupShowsTheBreakoutTextInsteadOfTheLines)
{
    QQuickItem* panel = nullptr;
    ASSERT_TRUE(startLiveTranscription(
        QStringLiteral("Transcription"), QStringLiteral("panelSidebarTranscription"), &panel));
    ASSERT_TRUE(client
                    .startProbeUser(QStringLiteral("grace@example.com"), QStringLiteral("demo-room"),
                        { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) })
                    .waitUntilConnected());

    ASSERT_TRUE(
        transcriptOf(QStringLiteral("user-grace"), QStringLiteral("grace-1"), QStringLiteral("Hello, lobby"))
            .value(QStringLiteral("ok"))
            .toBool());
    EXPECT_TRUE(client.waitFor([&] {
        return shownLines(panel) == QStringList { QStringLiteral("Hello, lobby") };
    })) << shownLines(panel).join(QLatin1Char('|')).toStdString();
    QQuickItem* controls = shownInside(panel, QStringLiteral("menuTranscriptionControls"));
    ASSERT_NE(controls, nullptr);
    QQuickItem* list = shownInside(panel, QStringLiteral("transcriptionList"));
    ASSERT_NE(list, nullptr);

    // Ada goes into a group: no lines, no control bar, and the notice that groups have no transcription.
    client.eval(QStringLiteral("App.clientService.subroomId = 'group-a'"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.selfUser.subroomId === 'group-a'")));
    QQuickItem* emptyState = shownInside(panel, QStringLiteral("transcriptionEmptyState"));
    ASSERT_NE(emptyState, nullptr);
    EXPECT_TRUE(client.waitFor([&] {
        return emptyState->property("description").toString()
            == QStringLiteral("Transcription is currently not available in breakout groups");
    })) << emptyState->property("description").toString().toStdString();
    EXPECT_TRUE(client.waitFor([&] { return !list->isVisible() && !controls->isVisible(); }));
    EXPECT_TRUE(shownLines(panel).isEmpty());

    // Back in the lobby the panel follows grace again.
    client.eval(QStringLiteral("App.clientService.subroomId = App.subroomModel.lobbyId"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.subroomModel.isInLobby === true")));
    ASSERT_TRUE(
        transcriptOf(QStringLiteral("user-grace"), QStringLiteral("grace-2"), QStringLiteral("Welcome back"))
            .value(QStringLiteral("ok"))
            .toBool());
    EXPECT_TRUE(client.waitFor([&] { return shownLines(panel).contains(QStringLiteral("Welcome back")); }))
        << shownLines(panel).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(controls->isVisible());
    EXPECT_TRUE(list->isVisible());
}

TEST_F(Transcription, CopyPutsEveryLineAndTheFooterOnTheClipboard)
{
    QQuickItem* panel = nullptr;
    ASSERT_TRUE(startLiveTranscription(
        QStringLiteral("Transcription"), QStringLiteral("panelSidebarTranscription"), &panel));
    ASSERT_TRUE(client
                    .startProbeUser(QStringLiteral("grace@example.com"), QStringLiteral("demo-room"),
                        { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) })
                    .waitUntilConnected());

    QQuickItem* copy = shownInside(panel, QStringLiteral("buttonTranscriptionCopy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->property("text").toString(), QStringLiteral("Copy to clipboard"));
    EXPECT_FALSE(copy->isEnabled());

    ASSERT_TRUE(transcript(QStringLiteral("ada-1"), QStringLiteral("Let us begin"))
                    .value(QStringLiteral("ok"))
                    .toBool());
    ASSERT_TRUE(
        client.waitFor([&] { return shownLines(panel) == QStringList { QStringLiteral("Let us begin") }; }));
    ASSERT_TRUE(transcriptOf(
        QStringLiteral("user-grace"), QStringLiteral("grace-1"), QStringLiteral("Ready when you are"))
                    .value(QStringLiteral("ok"))
                    .toBool());
    const QStringList both { QStringLiteral("Let us begin"), QStringLiteral("Ready when you are") };
    ASSERT_TRUE(client.waitFor([&] { return shownLines(panel) == both; }))
        << shownLines(panel).join(QLatin1Char('|')).toStdString();
    const QStringList names = shownTexts(panel, QStringLiteral("listItemTranscriptionMessageName"));
    ASSERT_EQ(names.size(), 2);

    // Ada hides her own lines; the copy still holds them.
    QQuickItem* selfText = shownInside(panel, QStringLiteral("buttonTranscriptionSelfText"));
    ASSERT_NE(selfText, nullptr);
    client.click(selfText);
    EXPECT_TRUE(client.waitFor([&] {
        return shownLines(panel) == QStringList { QStringLiteral("Ready when you are") };
    })) << shownLines(panel).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(selfText->property("text").toString(), QStringLiteral("Show your own text"));

    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(client.waitFor([&] { return copy->isEnabled(); }));
    client.click(copy);
    ASSERT_TRUE(client.waitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    const QString copied = QGuiApplication::clipboard()->text();
    // Each line under its speaker and time, oldest first, a blank line between, the footer last.
    const QRegularExpression expected(QStringLiteral("^(.+)  \\S.*\nLet us begin\n\n(.+)  \\S.*\n"
                                                     "Ready when you are\n\nTranscribed by korvanta$"));
    const QRegularExpressionMatch match = expected.match(copied);
    ASSERT_TRUE(match.hasMatch()) << copied.toStdString();
    EXPECT_EQ(QStringList({ match.captured(1), match.captured(2) }), names);

    bool noticed = false;
    for (const testclient::Notification& notice : client.notifications()) {
        if (notice.context == QStringLiteral("transcription")
            && notice.title == QStringLiteral("All messages were copied to the clipboard.")) {
            noticed = true;
            EXPECT_EQ(notice.priority, 3); // Priority_High
        }
    }
    EXPECT_TRUE(noticed);
}

} // namespace

// The advanced settings window and its network page on the real client. The window opens by
// Ctrl+, at its minimum size inside the screen. The manual proxy goes against tinyproxy with
// basic authentication on a free loopback port: the proxy's request for credentials opens the
// credentials window, a repeated request marks both fields, the right password passes the test
// through the proxy (tinyproxy logs the CONNECT), a wrong one fails it, Abort goes back to the
// applied proxy and a stopped proxy shows the inline error.

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QVariant>

#include <gtest/gtest.h>

#include "app.h"
#include "http_proxy_fixture.h"
#include "media/proxy_manager.h"
#include "media/proxy_tester.h"
#include "test_client.h"

namespace {

using testclient::TestClient;

constexpr const char proxyUser[] = "korvanta-settings-user";
constexpr const char proxyPassword[] = "settings-secret-2718";
constexpr const char wrongPassword[] = "not-the-password-1618";

QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

QQuickItem* inputOf(QQuickItem* field)
{
    return field ? qobject_cast<QQuickItem*>(field->property("input").value<QObject*>()) : nullptr;
}

// tinyproxy with basic authentication on a free port, for the proxy suite only; the proxy test's
// target is the platform's web listener on a free port of its own.
class SettingsProxy : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!testclient::runsSuite("NetworkSettingsProxy"))
            return;
        webPort = testclient::freeLoopbackPort();
        ASSERT_NE(webPort, 0);
        qputenv("KORVANTA_TEST_WEB_PORT", QByteArray::number(webPort));
        ProxyTester::setTargetForTesting(std::make_pair(QStringLiteral("localhost"), webPort));
        KORVANTA_START_HTTP_PROXY_OR_SKIP(tinyproxy, proxyUser, proxyPassword);
    }

    void TearDown() override
    {
        ProxyTester::setTargetForTesting(std::nullopt);
        tinyproxy.stop();
    }

    testclient::HttpProxyFixture tinyproxy;
    quint16 webPort = 0;
};

SettingsProxy* const settingsProxy = [] {
    auto* environment = new SettingsProxy;
    ::testing::AddGlobalTestEnvironment(environment);
    return environment;
}();

class AdvancedSettingsWindow : public ClientTest { };

TEST_F(AdvancedSettingsWindow, CtrlCommaOpensItAtItsMinimumSizeInsideTheScreen)
{
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    ASSERT_FALSE(client.eval(QStringLiteral("app.advancedSettingsOpen")).toBool());
    // Opened on the network category.
    client.eval(QStringLiteral("app.advancedSettingsPanel = 5"));

    client.keyClick(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("!!app.advancedSettingsWindow && app.advancedSettingsWindow.visible")));
    auto* window = qobject_cast<QQuickWindow*>(client.eval(QStringLiteral("app.advancedSettingsWindow")).value<QObject*>());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(1100, 670));
    EXPECT_EQ(window->minimumSize(), QSize(1100, 670));
    EXPECT_EQ(window->title(), "korvanta settings");
    const QRect area = client.window()->screen()->availableGeometry();
    EXPECT_GE(window->x(), area.left()) << window->x();
    EXPECT_LE(window->x() + window->width(), area.right() + 1) << window->x();
    EXPECT_LE(window->y() + window->height(), area.bottom() + 1) << window->y();

    // The network entry is checked and its page shows, focused on the automatic card.
    QQuickItem* entry = client.visibleItem(QStringLiteral("advancedSettingsMenuNetwork"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(textOf(entry), "Network");
    EXPECT_TRUE(entry->property("checked").toBool());
    QQuickItem* automatic = client.visibleItem(QStringLiteral("networkCardAutomatic"));
    ASSERT_NE(automatic, nullptr);
    EXPECT_TRUE(client.waitFor([&] { return automatic->hasActiveFocus(); }));

    // The audio entry shows the audio page with the device selects, and the focus moves to it.
    ASSERT_TRUE(client.click(QStringLiteral("advancedSettingsMenuAudio")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.advancedSettingsPanel === 1")));
    QQuickItem* audioPage = client.visibleItem(QStringLiteral("settingsAudio"));
    ASSERT_NE(audioPage, nullptr);
    EXPECT_TRUE(client.waitFor([&] { return audioPage->hasActiveFocus(); }));
    QQuickItem* audioEntry = client.visibleItem(QStringLiteral("advancedSettingsMenuAudio"));
    ASSERT_NE(audioEntry, nullptr);
    EXPECT_EQ(textOf(audioEntry), "Audio");
    EXPECT_TRUE(audioEntry->property("checked").toBool());
    EXPECT_FALSE(entry->property("checked").toBool());
    ASSERT_NE(client.visibleItem(QStringLiteral("selectDeviceMicrophone")), nullptr);
    ASSERT_NE(client.visibleItem(QStringLiteral("selectDeviceSpeaker")), nullptr);
    ASSERT_NE(client.visibleItem(QStringLiteral("checkBoxPushToTalk")), nullptr);
    EXPECT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("settingsNetwork")) == nullptr; }));

    // Close ends the window.
    ASSERT_TRUE(client.click(QStringLiteral("advancedSettingsClose")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.advancedSettingsOpen && !app.advancedSettingsWindow")));
}

class NetworkSettingsProxy : public ClientTest {
protected:
    QQuickItem* shown(const char* objectName) { return client.visibleItem(QString::fromLatin1(objectName)); }

    void setText(const char* objectName, const QString& text)
    {
        QQuickItem* field = client.item(QString::fromLatin1(objectName));
        ASSERT_NE(field, nullptr) << objectName;
        field->setProperty("text", text);
    }

    int cardState(const char* objectName)
    {
        QQuickItem* card = client.item(QString::fromLatin1(objectName));
        return card ? card->property("cardState").toInt() : -1;
    }

    bool finishedWith(ProxyManager* proxy, ProxyManager::StatusCode status)
    {
        return client.waitFor([&] { return proxy->state() == ProxyManager::Finished && proxy->statusCode() == status; });
    }
};

// NetworkCard.CardState
constexpr int cardEmpty = 0;
constexpr int cardEditing = 2;
constexpr int cardError = 3;
constexpr int cardChecked = 4;

TEST_F(NetworkSettingsProxy, ManualProxyWithCredentialsAbortAndAStoppedProxy)
{
    ProxyManager* proxy = client.app().proxyManager();
    ASSERT_NE(proxy, nullptr);
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    ASSERT_EQ(proxy->mode(), ProxyManager::AutoDetectMode);
    client.eval(QStringLiteral("app.helpers.showAdvancedSettings(5)"));
    ASSERT_NE(shown("settingsNetwork"), nullptr);

    // The manual card with nothing stored: no test, the card edits and no field is marked.
    ASSERT_TRUE(client.click(QStringLiteral("networkCardManual")));
    QQuickItem* host = shown("networkManualHost");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(proxy->testingMode(), ProxyManager::ManualMode);
    EXPECT_EQ(proxy->state(), ProxyManager::Finished);
    EXPECT_EQ(cardState("networkCardManual"), cardEditing);
    EXPECT_EQ(cardState("networkCardAutomatic"), cardEmpty);
    EXPECT_FALSE(host->property("displayError").toBool());
    EXPECT_TRUE(client.waitFor([&] { return inputOf(host) && inputOf(host)->hasActiveFocus(); }));

    // Without credentials the proxy asks for them: the credentials window shows for its address.
    setText("networkManualHost", QStringLiteral("127.0.0.1"));
    setText("networkManualPort", QString::number(settingsProxy->tinyproxy.port()));
    ASSERT_TRUE(client.click(QStringLiteral("networkConnect")));
    QQuickItem* user = shown("proxyCredentialsUsername");
    ASSERT_NE(user, nullptr);
    QQuickItem* password = client.item(QStringLiteral("proxyCredentialsPassword"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(proxy->state(), ProxyManager::ProxyAuth);
    EXPECT_TRUE(
        textOf(client.item(QStringLiteral("proxyCredentialsDescription")))
            .contains(QStringLiteral("<nobr>127.0.0.1:%1</nobr>").arg(settingsProxy->tinyproxy.port())));
    EXPECT_EQ(textOf(user), "");
    EXPECT_FALSE(user->property("displayError").toBool());
    EXPECT_TRUE(client.waitFor([&] { return inputOf(user) && inputOf(user)->hasActiveFocus(); }));
    QObject* popup = client.eval(QStringLiteral("proxyCredentialsPopupLoader.item")).value<QObject*>();
    ASSERT_NE(popup, nullptr);

    // A proxy that refuses credentials asks again (tinyproxy answers a wrong password with a
    // plain failure instead, below): the window stays, both fields turn red, busy ends and the
    // user name has the focus.
    user->setProperty("text", QString::fromLatin1(proxyUser));
    popup->setProperty("busy", true);
    emit proxy->askProxyCredentials(QStringLiteral("127.0.0.1"), settingsProxy->tinyproxy.port());
    EXPECT_EQ(client.eval(QStringLiteral("proxyCredentialsPopupLoader.item")).value<QObject*>(), popup);
    EXPECT_TRUE(popup->property("credentialError").toBool());
    EXPECT_FALSE(popup->property("busy").toBool());
    EXPECT_TRUE(user->property("displayError").toBool());
    EXPECT_TRUE(password->property("displayError").toBool());
    EXPECT_TRUE(client.waitFor([&] { return inputOf(user) && inputOf(user)->hasActiveFocus(); }));

    // The right password: the test passes through the proxy, the window goes and the manual
    // card is checked with the stored values.
    password->setProperty("text", QString::fromLatin1(proxyPassword));
    ASSERT_TRUE(client.click(QStringLiteral("proxyCredentialsSubmit")));
    EXPECT_FALSE(popup->property("credentialError").toBool());
    ASSERT_TRUE(finishedWith(proxy, ProxyManager::NoError));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!proxyCredentialsPopupLoader.item")));
    EXPECT_EQ(proxy->mode(), ProxyManager::ManualMode);
    EXPECT_EQ(proxy->manualHostname(), "127.0.0.1");
    EXPECT_EQ(proxy->manualPort(), settingsProxy->tinyproxy.port());
    EXPECT_EQ(proxy->manualUsername(), proxyUser);
    EXPECT_TRUE(client.waitFor([&] { return cardState("networkCardManual") == cardChecked; }));
    EXPECT_EQ(textOf(client.item(QStringLiteral("networkConnect"))), "Connected");
    EXPECT_EQ(textOf(client.item(QStringLiteral("networkManualUsername"))), proxyUser);
    EXPECT_TRUE(settingsProxy->tinyproxy.log().contains(
        QStringLiteral("CONNECT localhost:%1").arg(settingsProxy->webPort)))
        << settingsProxy->tinyproxy.log().toStdString();

    // A wrong password in the editor fails the test; Abort goes back to the applied proxy and
    // tests it again.
    setText("networkManualPassword", QString::fromLatin1(wrongPassword));
    ASSERT_TRUE(client.click(QStringLiteral("networkConnect")));
    ASSERT_TRUE(finishedWith(proxy, ProxyManager::Error));
    ASSERT_NE(shown("networkInlineError"), nullptr);
    EXPECT_EQ(cardState("networkCardManual"), cardError);
    EXPECT_FALSE(client.item(QStringLiteral("networkManualEditor"))->isVisible());
    EXPECT_EQ(proxy->mode(), ProxyManager::ManualMode);
    EXPECT_EQ(proxy->testingPassword(), wrongPassword);
    ASSERT_TRUE(client.click(QStringLiteral("networkAbort")));
    ASSERT_TRUE(finishedWith(proxy, ProxyManager::NoError));
    EXPECT_EQ(proxy->testingPassword(), proxyPassword);
    EXPECT_TRUE(client.waitFor([&] { return cardState("networkCardManual") == cardChecked; }));
    EXPECT_EQ(textOf(client.item(QStringLiteral("networkManualPassword"))), proxyPassword);
    EXPECT_FALSE(client.item(QStringLiteral("networkInlineError"))->isVisible());

    // The proxy stops: testing it again shows the inline error, and the editor over it on request.
    settingsProxy->tinyproxy.stop();
    ASSERT_TRUE(client.click(QStringLiteral("networkConnect")));
    ASSERT_TRUE(finishedWith(proxy, ProxyManager::Error));
    QQuickItem* inlineError = shown("networkInlineError");
    ASSERT_NE(inlineError, nullptr);
    EXPECT_EQ(textOf(client.item(QStringLiteral("dialogInlineText"))),
        "korvanta failed to connect to the meeting room with the selected proxy configuration. If you apply the "
        "selected configuration, it cannot be guaranteed that all korvanta connections will work properly.");
    EXPECT_EQ(cardState("networkCardManual"), cardError);
    ASSERT_TRUE(client.click(QStringLiteral("networkEditConfiguration")));
    EXPECT_NE(shown("networkManualEditor"), nullptr);
    EXPECT_FALSE(inlineError->isVisible());

    // The proxy passwords are in no record of the client.
    EXPECT_FALSE(client.logs().mentions(proxyPassword));
    EXPECT_FALSE(client.logs().mentions(wrongPassword));
}

} // namespace

// The automatic log-in of a client that starts with credentials in the system's store, as an
// earlier run left them there (tests/common/test_client.h): a refresh token the platform issued
// logs in with the log-in form never shown; one the platform refuses leads to the join options.
//
// The company has no vanity domain: for one that has, the start counts the automatic log-in as a
// magic log-in, and a refused one shows the magic-token view's error instead of the join options.
//
// One process runs one client, and the platform keeps its tokens in memory, so the earlier run is
// prepared before the start: the refresh token and the last user name go into the session bus's
// keyring through the client's own credentials manager, and a control line applied before the
// client starts makes the platform take the token as one it issued. Each test is a fresh start of
// its own (CTest entry per filter); its entry passes --forcelogincredentialssaved, the mark a run
// that stored credentials leaves in the settings that these entries bypass.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUuid>

#include "app.h"
#include "app_state.h"
#include "app_state_page_views.h"
#include "service/credentials_manager.h"
#include "service/platform_api.h"
#include "test_client.h"

namespace {

using testclient::runsSuite;

const QString adaEmail = QStringLiteral("ada@example.com");
const QString refreshCall = QStringLiteral("/authentication.AuthenticationService/authenticate");
const QString passwordCall = QStringLiteral("/authService.v2.AuthService/AuthenticateUsernamePassword");

// LoginView.ViewState.
enum LoginViewState { AutoLogin = 0, JoinOptionsView = 1 };

// The refresh token of the earlier run: a fresh one per run, so no log can hold it by chance.
const QByteArray storedToken
    = QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + QUuid::createUuid().toByteArray(QUuid::Id128);

// Writes the credentials a run that logged ada in leaves in the store: the refresh token with its
// company, then the last user name, each through the client's own manager and store.
::testing::AssertionResult storeCredentials(const QByteArray& token, const QString& companyId)
{
    CredentialsManager manager(
        PlatformApi::production(), [](QObject* parent) { return new CredentialsPersistorQtKeychain(parent); },
        nullptr);
    auto* persistor = manager.findChild<CredentialsPersistor*>();
    if (!persistor)
        return ::testing::AssertionFailure() << "the credentials manager has no store";
    int stored = 0;
    QObject::connect(persistor, &CredentialsPersistor::storeSuccessful, [&stored] { ++stored; });
    manager.storeCredentials(token, companyId);
    if (!spinUntil([&stored] { return stored >= 1; }))
        return ::testing::AssertionFailure() << "the refresh token was not stored";
    manager.storeLastUsername(adaEmail);
    if (!spinUntil([&stored] { return stored >= 2; }))
        return ::testing::AssertionFailure() << "the last user name was not stored";
    return ::testing::AssertionSuccess();
}

// The refresh token the store offers a start now (empty: none), read through the client's own
// manager as its automatic log-in reads it.
QByteArray offeredRefreshToken()
{
    CredentialsManager manager(
        PlatformApi::production(), [](QObject* parent) { return new CredentialsPersistorQtKeychain(parent); },
        nullptr);
    manager.setCredentialsSaved(true);
    QByteArray offered;
    bool answered = false;
    QObject::connect(&manager, &CredentialsManager::refreshTokenCredentialsReady,
        [&](const QByteArray& token, const QString&) {
            offered = token;
            answered = true;
        });
    QObject::connect(&manager, &CredentialsManager::credentialsEmpty, [&] { answered = true; });
    manager.requestCredentials();
    EXPECT_TRUE(spinUntil([&] { return answered; })) << "the store did not answer";
    return offered;
}

// What the log-in view showed, frame by frame from the first frame of the client's windows on:
// the pages it went through and whether the e-mail field of the form or the join options were
// visible on any frame. It starts before the client does and takes each window as it appears.
class LoginViewWatch : public QObject {
public:
    LoginViewWatch() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QQuickWindow*>(watched);
        if (window && !_windows.contains(window)) {
            _windows.append(window);
            connect(window, &QQuickWindow::afterAnimating, this, &LoginViewWatch::look);
        }
        return QObject::eventFilter(watched, event);
    }

    const QList<int>& states() const { return _states; }
    bool formShown() const { return _formShown; }
    bool joinOptionsShown() const { return _joinOptionsShown; }

private:
    void look()
    {
        const QQuickItem* view = find(QStringLiteral("loginView"));
        if (!view)
            return;
        const int state = view->property("currentViewState").toInt();
        if (_states.isEmpty() || _states.last() != state)
            _states.append(state);
        _formShown = _formShown || shows(QStringLiteral("loginFormEmail"));
        _joinOptionsShown = _joinOptionsShown || shows(QStringLiteral("joinOptionsView"));
    }

    static const QQuickItem* findIn(const QQuickItem* item, const QString& name)
    {
        if (!item || item->objectName() == name)
            return item;
        for (const QQuickItem* child : item->childItems()) {
            if (const QQuickItem* found = findIn(child, name))
                return found;
        }
        return nullptr;
    }

    const QQuickItem* find(const QString& name) const
    {
        for (const QPointer<QQuickWindow>& window : _windows) {
            if (const QQuickItem* found = window ? findIn(window->contentItem(), name) : nullptr)
                return found;
        }
        return nullptr;
    }

    bool shows(const QString& name) const
    {
        const QQuickItem* item = find(name);
        return item && item->isVisible() && item->opacity() > 0;
    }

    QList<QPointer<QQuickWindow>> _windows;
    QList<int> _states;
    bool _formShown = false;
    bool _joinOptionsShown = false;
};

LoginViewWatch* loginViewWatch = nullptr;

// The analytics' dry run logs the page views it would send.
class PreparedStart : public DryRunAnalytics {
public:
    void SetUp() override
    {
        DryRunAnalytics::SetUp();
        loginViewWatch = new LoginViewWatch;
        if (runsSuite("StoredLogIn")) {
            ASSERT_TRUE(storeCredentials(storedToken, QStringLiteral("plain-company")));
            // The platform takes the stored token as its own before the client asks with it.
            ASSERT_TRUE(_folder.isValid());
            const QString lines = _folder.filePath(QStringLiteral("stored_token.jsonl"));
            QFile file(lines);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(
                QJsonObject { { "cmd", "refreshToken" }, { "token", QString::fromLatin1(storedToken) },
                    { "user", "user-ada" }, { "company", "plain-company" } })
                           .toJson(QJsonDocument::Compact));
            file.close();
            qputenv("KORVANTA_TEST_CONTROL_LINES", QFile::encodeName(lines));
        }
        // A token the platform never issued: it refuses the automatic log-in.
        if (runsSuite("RefusedStoredLogIn")) {
            ASSERT_TRUE(storeCredentials(storedToken, QStringLiteral("plain-company")));
        }
    }

    void TearDown() override
    {
        delete loginViewWatch;
        loginViewWatch = nullptr;
    }

private:
    QTemporaryDir _folder;
};

[[maybe_unused]] ::testing::Environment* const preparedStart
    = ::testing::AddGlobalTestEnvironment(new PreparedStart);

class StoredLogInTest : public ClientTest {
protected:
    // The journalled calls of `path`.
    QList<QJsonObject> callsOf(const QString& path)
    {
        const QJsonObject reply
            = client.platformControl(QJsonObject { { "cmd", "journal" }, { "since", 0 } });
        QList<QJsonObject> calls;
        for (const QJsonValue& line : reply.value(QStringLiteral("lines")).toArray()) {
            if (line.toObject().value(QStringLiteral("path")).toString() == path)
                calls.append(line.toObject());
        }
        return calls;
    }

    // Neither the stored token nor the demo password in a log record or the platform's journal.
    void expectNoSecretLogged()
    {
        const QJsonObject journal
            = client.platformControl(QJsonObject { { "cmd", "journal" }, { "since", 0 } });
        const QByteArray calls = QJsonDocument(journal).toJson(QJsonDocument::Compact);
        for (const QByteArray& secret : { storedToken, QByteArray(testclient::demoPassword) }) {
            EXPECT_FALSE(client.logs().mentions(secret.toStdString())) << secret.toStdString();
            EXPECT_FALSE(calls.contains(secret)) << secret.toStdString();
        }
    }
};

class StoredLogIn : public StoredLogInTest { };
class RefusedStoredLogIn : public StoredLogInTest { };

// The stored refresh token logs ada in behind the busy indicator: Home comes with the log-in view
// never past its automatic log-in, no form and no join options on any frame, no password sent.
TEST_F(StoredLogIn, StoredRefreshTokenReachesHomeWithTheFormNeverShown)
{
    const LoginViewWatch& watch = *loginViewWatch;
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Home));
    EXPECT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("loginView")) == nullptr; }));
    EXPECT_EQ(watch.states(), QList<int> { AutoLogin });
    EXPECT_FALSE(watch.formShown());
    EXPECT_FALSE(watch.joinOptionsShown());
    EXPECT_EQ(client.app().clientService()->companyId(), QStringLiteral("plain-company"));
    // The token stays stored for the next start (the platform does not rotate it).
    EXPECT_EQ(offeredRefreshToken(), storedToken);

    // One log-in with the stored token, none with a password.
    EXPECT_EQ(callsOf(refreshCall).size(), 1);
    EXPECT_TRUE(callsOf(passwordCall).isEmpty());
    // Home's page view, after the log-in view's when that faded in before the log-in was through
    // (its appearance comes 800 ms after the log-in state, the log-in may be quicker); never the
    // magic-token view.
    appStatePageViewsAfter(QStringLiteral("HomeView"));
    QStringList seen = appStatePageViews();
    seen.removeOne(QStringLiteral("/AppState/LoginView"));
    EXPECT_EQ(seen, QStringList { QStringLiteral("/AppState/HomeView") })
        << appStatePageViews().join(' ').toStdString();
    expectNoSecretLogged();
}

// A stored token the platform refuses: the automatic log-in fails and the join options show, the
// form itself never did. The refused token is gone from the store, the user name of the earlier run
// is kept.
TEST_F(RefusedStoredLogIn, RefusedRefreshTokenShowsTheJoinOptions)
{
    const LoginViewWatch& watch = *loginViewWatch;
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    ASSERT_TRUE(client.waitFor([&] {
        const QQuickItem* button = client.item(QStringLiteral("joinOptionsSignIn"));
        return watch.joinOptionsShown() && button && button->isVisible();
    }));
    EXPECT_EQ(watch.states(), (QList<int> { AutoLogin, JoinOptionsView }));
    EXPECT_FALSE(watch.formShown());
    EXPECT_EQ(callsOf(refreshCall).size(), 1);
    EXPECT_TRUE(callsOf(passwordCall).isEmpty());
    EXPECT_EQ(client.app().appState()->viewState(), AppState::ViewState::Login);
    EXPECT_EQ(client.eval(QStringLiteral("App.clientService.credentialsLastUsername")), QVariant(adaEmail));
    EXPECT_TRUE(offeredRefreshToken().isEmpty());
    EXPECT_TRUE(appStatePageViewsFrom(0, { QStringLiteral("LoginView") }));
    expectNoSecretLogged();
}

} // namespace

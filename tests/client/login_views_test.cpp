// The log-in views on the real client against the local platform: the pages a user walks through,
// what reaches the platform (its journal) and what does not, the texts of each failure as the
// error message shows them and the screen reader hears them, the links, German texts, the magic
// link, and that no password or code reaches a log. Each test is a fresh start of its own (CTest
// entry per filter).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QUrl>

#include "app.h"
#include "app_state.h"
#include "app_state_page_views.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

// The analytics' dry run logs the page views it would send.
[[maybe_unused]] ::testing::Environment* const dryRunAnalytics
    = ::testing::AddGlobalTestEnvironment(new DryRunAnalytics);

const QString passwordCall = QStringLiteral("/authService.v2.AuthService/AuthenticateUsernamePassword");
const QString codeCall = QStringLiteral("/authService.v2.AuthService/FinishMultiFactorAuthentication");

// LoginView.ViewState.
enum LoginViewState {
    AutoLogin = 0,
    JoinOptionsView = 1,
    GuestJoinInfoView = 2,
    LoginForm = 3,
    TOTPTokenForm = 4,
    TOTPRecoveryForm = 5,
    LoginSessionOutdatedView = 6,
};

class LoginViews : public ClientTest {
protected:
    // The number of journalled calls of `path` so far.
    int callsOf(const QString& path)
    {
        const QJsonObject reply
            = client.platformControl(QJsonObject { { "cmd", "journal" }, { "since", 0 } });
        int count = 0;
        for (const QJsonValue& line : reply.value(QStringLiteral("lines")).toArray())
            count += line.toObject().value(QStringLiteral("path")).toString() == path ? 1 : 0;
        return count;
    }

    ::testing::AssertionResult viewStateIs(int state)
    {
        const bool reached = client.waitFor([&] {
            const QQuickItem* view = client.item(QStringLiteral("loginView"));
            return view && view->property("currentViewState").toInt() == state;
        });
        if (reached)
            return ::testing::AssertionSuccess();
        const QQuickItem* view = client.item(QStringLiteral("loginView"));
        return ::testing::AssertionFailure()
            << "log-in page " << (view ? view->property("currentViewState").toInt() : -1) << ", not "
            << state;
    }

    // Whether the log-in pages are not sliding (a click lands where the control is).
    bool pagesAtRest()
    {
        const QQuickItem* controller = client.item(QStringLiteral("loginViewController"));
        const QObject* stack = controller ? controller->property("stackView").value<QObject*>() : nullptr;
        return !stack || stack->property("isAnimationFinished").toBool();
    }

    // Waits until the control is shown and the pages rest, then clicks it.
    ::testing::AssertionResult press(const QString& objectName)
    {
        if (!client.waitFor([&] {
                const QQuickItem* item = client.item(objectName);
                return item && item->isVisible() && pagesAtRest();
            }))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never shown";
        return client.click(objectName);
    }

    // Replaces the field's text by `text`, typed.
    ::testing::AssertionResult type(const QString& field, const QString& text)
    {
        const auto clicked = press(field);
        if (!clicked)
            return clicked;
        // Backspaces from the end: a masked field keeps its blanks on a delete of a selection.
        client.keyClick(Qt::Key_End);
        for (qsizetype n = client.item(field)->property("text").toString().size(); n > 0; --n)
            client.keyClick(Qt::Key_Backspace);
        client.typeText(text);
        const QString shown = client.item(field)->property("text").toString();
        if (shown != text)
            return ::testing::AssertionFailure()
                << field.toStdString() << " shows '" << shown.toStdString() << "'";
        return ::testing::AssertionSuccess();
    }

    // The error message's text as shown, once it is `expected`, and the screen reader's copy.
    ::testing::AssertionResult showsError(const QString& message, const QString& expected)
    {
        const bool shown = client.waitFor([&] {
            const QQuickItem* item = client.item(message);
            return item && item->isVisible() && item->property("plainText").toString() == expected;
        });
        if (!shown) {
            const QQuickItem* item = client.item(message);
            return ::testing::AssertionFailure()
                << message.toStdString() << " shows '"
                << (item ? item->property("plainText").toString().toStdString() : std::string("<none>"))
                << "'";
        }
        if (!client.waitFor([&] { return client.announcements().contains(expected); }))
            return ::testing::AssertionFailure() << "not announced: " << expected.toStdString();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult signIn(const QString& email, const QString& password)
    {
        if (!viewStateIs(JoinOptionsView) && !viewStateIs(LoginForm))
            return ::testing::AssertionFailure() << "no log-in page";
        if (client.item(QStringLiteral("loginView"))->property("currentViewState").toInt()
            == JoinOptionsView) {
            const auto pressed = press(QStringLiteral("joinOptionsSignIn"));
            if (!pressed)
                return pressed;
        }
        auto typed = type(QStringLiteral("loginFormEmail"), email);
        if (typed)
            typed = type(QStringLiteral("loginFormPassword"), password);
        if (!typed)
            return typed;
        return press(QStringLiteral("loginFormSignIn"));
    }

    // From Home, once the log-in view of the last visit is gone.
    void logOut(bool forgetUserName)
    {
        ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("loginView")) == nullptr; }));
        emit client.app().clientService()->requestLogout(forgetUserName);
        ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    }

    // No password or code in the process's log records, nor in the platform's journal of the calls.
    void expectNoSecretLogged(const QStringList& secrets)
    {
        const QJsonObject journal
            = client.platformControl(QJsonObject { { "cmd", "journal" }, { "since", 0 } });
        const QString calls = QString::fromUtf8(QJsonDocument(journal).toJson(QJsonDocument::Compact));
        for (const QString& secret : secrets) {
            EXPECT_FALSE(client.logs().mentions(secret.toStdString())) << secret.toStdString();
            EXPECT_FALSE(calls.contains(secret)) << secret.toStdString();
        }
    }
};

TEST_F(LoginViews, AdaThroughJoinOptionsAndTheForm)
{
    // Nothing stored: the automatic log-in fails and the join options show, the form never did.
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    ASSERT_TRUE(viewStateIs(JoinOptionsView));
    EXPECT_EQ(client.item(QStringLiteral("loginFormEmail")), nullptr);

    // The guest instructions and back; their support link.
    ASSERT_TRUE(press(QStringLiteral("joinOptionsJoinMeeting")));
    ASSERT_TRUE(viewStateIs(GuestJoinInfoView));
    const qsizetype urlsBefore = client.openedUrls().size();
    ASSERT_TRUE(press(QStringLiteral("guestJoinInfoSupportCenter")));
    ASSERT_TRUE(client.waitFor([&] { return client.openedUrls().size() == urlsBefore + 1; }));
    EXPECT_TRUE(client.openedUrls().last().toString().startsWith(
        QStringLiteral("https://" KORVANTA_TEST_SUPPORT_HOST)))
        << client.openedUrls().last().toString().toStdString();
    ASSERT_TRUE(press(QStringLiteral("guestJoinInfoViewBack")));
    ASSERT_TRUE(viewStateIs(JoinOptionsView));

    // The form and back, then the form again.
    ASSERT_TRUE(press(QStringLiteral("joinOptionsSignIn")));
    ASSERT_TRUE(viewStateIs(LoginForm));
    ASSERT_TRUE(press(QStringLiteral("loginFormBack")));
    ASSERT_TRUE(viewStateIs(JoinOptionsView));
    ASSERT_TRUE(press(QStringLiteral("joinOptionsSignIn")));
    ASSERT_TRUE(viewStateIs(LoginForm));

    // Forgot password opens the web application's reset page.
    const qsizetype beforeReset = client.openedUrls().size();
    ASSERT_TRUE(press(QStringLiteral("loginFormForgotPassword")));
    ASSERT_TRUE(client.waitFor([&] { return client.openedUrls().size() == beforeReset + 1; }));
    EXPECT_TRUE(client.openedUrls().last().toString().contains(QStringLiteral("reset-password")))
        << client.openedUrls().last().toString().toStdString();

    // Both fields empty: both marked and nothing sent.
    ASSERT_TRUE(press(QStringLiteral("loginFormSignIn")));
    ASSERT_TRUE(showsError(QStringLiteral("loginFormErrorMessage"),
        QStringLiteral("Login failed – please provide your email and password.")));
    EXPECT_TRUE(client.item(QStringLiteral("loginFormEmail"))->property("displayError").toBool());
    EXPECT_TRUE(client.item(QStringLiteral("loginFormPassword"))->property("displayError").toBool());

    // A double click sends one request, and ada reaches Home.
    ASSERT_TRUE(type(QStringLiteral("loginFormEmail"), QStringLiteral("ada@example.com")));
    ASSERT_TRUE(type(QStringLiteral("loginFormPassword"), QString::fromLatin1(testclient::demoPassword)));
    ASSERT_TRUE(client.click(QStringLiteral("loginFormSignIn")));
    ASSERT_TRUE(client.click(QStringLiteral("loginFormSignIn")));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Home));
    EXPECT_EQ(callsOf(passwordCall), 1) << "the empty form sent nothing, the double click once";
    // One appearance of the log-in view through all its pages, then Home.
    EXPECT_TRUE(appStatePageViewsFrom(0, { QStringLiteral("LoginView"), QStringLiteral("HomeView") }));
    expectNoSecretLogged({ QString::fromLatin1(testclient::demoPassword) });
}

TEST_F(LoginViews, EmailAloneIsSentAndAnswered)
{
    ASSERT_TRUE(signIn(QStringLiteral("ada@example.com"), QString()));
    ASSERT_TRUE(showsError(QStringLiteral("loginFormErrorMessage"),
        QStringLiteral("Login failed – please check your email and password.")));
    EXPECT_EQ(callsOf(passwordCall), 1);
    // Editing takes the marks and the message away.
    ASSERT_TRUE(type(QStringLiteral("loginFormPassword"), QStringLiteral("x")));
    EXPECT_FALSE(client.item(QStringLiteral("loginFormErrorMessage"))->isVisible());
    EXPECT_FALSE(client.item(QStringLiteral("loginFormEmail"))->property("displayError").toBool());
}

TEST_F(LoginViews, GraceByOneTimeAndRecoveryCode)
{
    const QString grace = QStringLiteral("grace@example.com");
    const QString password = QString::fromLatin1(testclient::demoPassword);
    ASSERT_TRUE(signIn(grace, password));
    ASSERT_TRUE(viewStateIs(TOTPTokenForm));

    // Five digits and an empty code send nothing.
    ASSERT_TRUE(type(QStringLiteral("totpTokenFormInput"), QStringLiteral("42424")));
    ASSERT_TRUE(press(QStringLiteral("totpTokenFormPrimaryButton")));
    ASSERT_TRUE(showsError(QStringLiteral("totpTokenFormErrorMessage"),
        QStringLiteral("Your verification code must be 6 digits.")));
    ASSERT_TRUE(type(QStringLiteral("totpTokenFormInput"), QString()));
    ASSERT_TRUE(press(QStringLiteral("totpTokenFormPrimaryButton")));
    ASSERT_TRUE(showsError(
        QStringLiteral("totpTokenFormErrorMessage"), QStringLiteral("Please enter your verification code.")));

    // The recovery form and back, with its own empty-code text; the form's back leads to the
    // e-mail form and its back to the join options.
    ASSERT_TRUE(press(QStringLiteral("totpTokenFormSecondaryButton")));
    ASSERT_TRUE(viewStateIs(TOTPRecoveryForm));
    ASSERT_TRUE(press(QStringLiteral("totpRecoveryCodeFormPrimaryButton")));
    ASSERT_TRUE(showsError(QStringLiteral("totpRecoveryCodeFormErrorMessage"),
        QStringLiteral("Please enter your recovery code.")));
    ASSERT_TRUE(press(QStringLiteral("totpRecoveryCodeFormSecondaryButton")));
    ASSERT_TRUE(viewStateIs(TOTPTokenForm));
    ASSERT_TRUE(press(QStringLiteral("totpTokenFormBack")));
    ASSERT_TRUE(viewStateIs(LoginForm));
    EXPECT_EQ(callsOf(codeCall), 0);

    // Signing in again asks for the code again; 424242 leads Home.
    ASSERT_TRUE(press(QStringLiteral("loginFormSignIn")));
    ASSERT_TRUE(viewStateIs(TOTPTokenForm));
    ASSERT_TRUE(type(QStringLiteral("totpTokenFormInput"), QString::fromLatin1(testclient::graceCode)));
    client.keyClick(Qt::Key_Return);
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Home));
    EXPECT_EQ(callsOf(codeCall), 1);

    // A recovery code works once; the second time it is invalid.
    const QString recovery = QStringLiteral("grace-recovery-1");
    for (const bool firstUse : { true, false }) {
        SCOPED_TRACE(firstUse ? "first use" : "second use");
        logOut(true);
        ASSERT_TRUE(signIn(grace, password));
        ASSERT_TRUE(viewStateIs(TOTPTokenForm));
        ASSERT_TRUE(press(QStringLiteral("totpTokenFormSecondaryButton")));
        ASSERT_TRUE(viewStateIs(TOTPRecoveryForm));
        ASSERT_TRUE(type(QStringLiteral("totpRecoveryCodeFormInput"), recovery));
        ASSERT_TRUE(press(QStringLiteral("totpRecoveryCodeFormPrimaryButton")));
        if (firstUse) {
            ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Home));
        } else {
            ASSERT_TRUE(showsError(QStringLiteral("totpRecoveryCodeFormErrorMessage"),
                QStringLiteral("The code entered is invalid. Please try again.")));
        }
    }
    expectNoSecretLogged({ password, QString::fromLatin1(testclient::graceCode), recovery });
}

TEST_F(LoginViews, PasswordCallFailuresShowTheirTexts)
{
    struct Row {
        int grpcStatus;
        QString text;
    };
    // The timeout comes last: its network-check link is followed at the end.
    const Row rows[] = {
        { 7, QStringLiteral("Your session has expired. Please log in.") },
        { 13,
            QStringLiteral(
                "Login failed – an unknown error occurred! Please try again or run a network check.") },
        { 4, QStringLiteral("Login failed – please check your internet connection or run a network check.") },
    };
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    bool first = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.grpcStatus);
        const QJsonObject reply = client.platformControl(QJsonObject { { "cmd", "fail" },
            { "method", passwordCall }, { "grpcStatus", row.grpcStatus }, { "times", 1 } });
        ASSERT_TRUE(reply.value(QStringLiteral("ok")).toBool());
        if (first) {
            ASSERT_TRUE(
                signIn(QStringLiteral("ada@example.com"), QString::fromLatin1(testclient::demoPassword)));
            first = false;
        } else {
            ASSERT_TRUE(press(QStringLiteral("loginFormSignIn")));
        }
        ASSERT_TRUE(showsError(QStringLiteral("loginFormErrorMessage"), row.text));
        EXPECT_TRUE(viewStateIs(LoginForm));
    }
    // The link inside the timeout text leaves the log-in for the network check.
    QQuickItem* text = client.item(QStringLiteral("errorMessageText"));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(
        QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, QStringLiteral("network-check"))));
    EXPECT_TRUE(client.waitFor([&] { return client.logs().mentions("gotoNetworkCheck was called"); }));
}

TEST_F(LoginViews, OutdatedCodeSessionLeadsBackToTheForm)
{
    ASSERT_TRUE(signIn(QStringLiteral("grace@example.com"), QString::fromLatin1(testclient::demoPassword)));
    ASSERT_TRUE(viewStateIs(TOTPTokenForm));
    const QJsonObject reply = client.platformControl(
        QJsonObject { { "cmd", "fail" }, { "method", codeCall }, { "grpcStatus", 16 },
            { "statusMetadata", QJsonObject { { "status", "1049" }, { "message", "session outdated" } } },
            { "times", 1 } });
    ASSERT_TRUE(reply.value(QStringLiteral("ok")).toBool())
        << reply.value(QStringLiteral("error")).toString().toStdString();
    ASSERT_TRUE(type(QStringLiteral("totpTokenFormInput"), QString::fromLatin1(testclient::graceCode)));
    ASSERT_TRUE(press(QStringLiteral("totpTokenFormPrimaryButton")));
    ASSERT_TRUE(viewStateIs(LoginSessionOutdatedView));
    ASSERT_TRUE(press(QStringLiteral("tokenOutdatedViewPrimaryButton")));
    ASSERT_TRUE(viewStateIs(LoginForm));
    // The way on: signing in again asks for a code, which now goes through.
    ASSERT_TRUE(press(QStringLiteral("loginFormSignIn")));
    ASSERT_TRUE(viewStateIs(TOTPTokenForm));
    ASSERT_TRUE(type(QStringLiteral("totpTokenFormInput"), QString::fromLatin1(testclient::graceCode)));
    ASSERT_TRUE(press(QStringLiteral("totpTokenFormPrimaryButton")));
    EXPECT_TRUE(client.waitForViewState(AppState::ViewState::Home));
}

TEST_F(LoginViews, GermanTexts)
{
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    client.eval(QStringLiteral("app.settings.language.value = 'de'"));
    ASSERT_TRUE(client.waitFor([&] {
        const QQuickItem* button = client.item(QStringLiteral("joinOptionsJoinMeeting"));
        return button && button->property("text").toString() == QStringLiteral("An einem Meeting teilnehmen");
    }));
    ASSERT_TRUE(press(QStringLiteral("joinOptionsSignIn")));
    ASSERT_TRUE(press(QStringLiteral("loginFormSignIn")));
    EXPECT_TRUE(showsError(QStringLiteral("loginFormErrorMessage"),
        QStringLiteral(
            "Anmeldung fehlgeschlagen – bitte geben Sie Ihre E-Mail-Adresse und Ihr Passwort ein.")));
    EXPECT_EQ(client.item(QStringLiteral("loginFormForgotPassword"))->property("text").toString(),
        QStringLiteral("Passwort vergessen?"));
    client.eval(QStringLiteral("app.settings.language.value = 'en'"));
}

TEST_F(LoginViews, MagicLinkLogsInBehindTheBusyIndicator)
{
    const QUrl link(QStringLiteral("korvanta://127.0.0.1?magicToken=demo-magic-ada&vanitySubdomain=demo"));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    emit client.app().launchUrl().urlChanged(link);
    // The magic-token view holds the busy indicator and hides its panel while the log-in runs.
    ASSERT_TRUE(client.waitFor([&] {
        const QQuickItem* view = client.item(QStringLiteral("magicLoginTokenView"));
        return (view && !view->property("failed").toBool())
            || client.app().appState()->viewState() == AppState::ViewState::Home;
    }));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Home));
    EXPECT_TRUE(client.logs().mentions("in magic token login and waiting for authentication status"));
    EXPECT_FALSE(client.item(QStringLiteral("appStateErrorTitle"))
        && client.item(QStringLiteral("appStateErrorTitle"))->isVisible());
    expectNoSecretLogged({ QStringLiteral("demo-magic-ada") });
}

// A magic link is good for one log-in: handed over again later, the platform refuses
// it and the magic-token view shows its error panel, titled by the failure. "Log in with an
// korvanta account" leads to the ordinary log-in, whose form offers ada's user name.
TEST_F(LoginViews, ReusedMagicLinkShowsTheErrorPanel)
{
    const QUrl link(QStringLiteral("korvanta://127.0.0.1?magicToken=demo-magic-ada&vanitySubdomain=demo"));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    emit client.app().launchUrl().urlChanged(link);
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Home));
    logOut(false);
    // A log-in through the form leaves ada's user name in the credentials store; the log-out
    // keeps it.
    ASSERT_TRUE(signIn(QStringLiteral("ada@example.com"), QString::fromLatin1(testclient::demoPassword)));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Home));
    logOut(false);
    const qsizetype pageViewsAtLogin = appStatePageViewsAfter(QStringLiteral("LoginView"));

    emit client.app().launchUrl().urlChanged(link);
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::MagicLoginToken))
        << AppState::viewStateName(client.app().appState()->viewState()).toStdString();
    ASSERT_TRUE(client.waitFor([&] {
        const QQuickItem* view = client.item(QStringLiteral("magicLoginTokenView"));
        const QQuickItem* title = client.item(QStringLiteral("appStateErrorTitle"));
        return view && view->property("failed").toBool() && title && title->isVisible();
    })) << "no error panel";
    EXPECT_EQ(client.item(QStringLiteral("appStateErrorTitle"))->property("text").toString(),
        QStringLiteral("Something went wrong..."));
    EXPECT_FALSE(client.app().clientService()->loggedIn());

    ASSERT_TRUE(press(QStringLiteral("appStateErrorSecondaryButton")));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    // The ordinary log-in starts at the join options; the form offers the kept user name.
    ASSERT_TRUE(viewStateIs(JoinOptionsView));
    ASSERT_TRUE(press(QStringLiteral("joinOptionsSignIn")));
    ASSERT_TRUE(viewStateIs(LoginForm));
    EXPECT_TRUE(client.waitFor([&] {
        const QQuickItem* email = client.item(QStringLiteral("loginFormEmail"));
        return email && email->property("text").toString() == QStringLiteral("ada@example.com");
    })) << "the user name is not offered";
    EXPECT_TRUE(appStatePageViewsFrom(
        pageViewsAtLogin, { QStringLiteral("MagicLoginTokenView"), QStringLiteral("LoginView") }));
    expectNoSecretLogged({ QStringLiteral("demo-magic-ada"), QString::fromLatin1(testclient::demoPassword) });
}

// The legal footer of the frame the log-in view shares with the other full-window views shows
// from the LG breakpoint up only.
TEST_F(LoginViews, FrameFooterFromTheLargeBreakpoint)
{
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    ASSERT_TRUE(viewStateIs(JoinOptionsView));
    QQuickItem* footer = client.item(QStringLiteral("appStateViewFooterLegal"));
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(client.waitFor([&] { return footer->isVisible(); }))
        << "no legal footer at " << client.window()->width();

    const int large = client.eval(QStringLiteral("ScreenBreakpoints.breakpointLG")).toInt();
    ASSERT_GT(large, 360);
    for (const int width : { large - 1, large, 360, 1280 }) {
        client.window()->resize(width, client.window()->height());
        EXPECT_TRUE(client.waitFor([&] { return footer->isVisible() == (width >= large); }))
            << "the footer at " << width << " px";
    }
}

} // namespace

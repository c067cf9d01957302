// Log-in paths against the in-process local platform: password with and without a second factor,
// magic token, stored refresh token, company switch, version check, and the codes every failure
// ends in.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "appservices/system_utilities.h"
#include "log_capture.h"
#include "platform_fixture.h"
#include "service/authentication_service.h"

namespace {

using Code = AuthenticationService::AuthenticationCode;

// The first argument of each recorded emission is read in the order of arrival, so a comparison
// with a whole vector checks the codes, their order and their number at once. A spy that recorded
// nothing gives an empty vector.
std::vector<Code> codes(const QSignalSpy& spy)
{
    std::vector<Code> out;
    for (const auto& args : spy) {
        out.push_back(args[0].value<Code>());
    }
    return out;
}

// Starts a fault that is used up by one matching call, so a fault added for one case does not leak
// into the next log-in on the same platform. The caller still has to set what goes wrong: a
// status, a delay or an empty reply.
localplatform::Fault fault(const char* method)
{
    localplatform::Fault f;
    f.method = method;
    f.times = 1;
    return f;
}

// gRPC paths have the form /package.Service/Method. Password log-in and the token log-ins go to
// different services, so a fault on one path leaves the other alone.
constexpr const char* passwordPath = "/authService.v2.AuthService/AuthenticateUsernamePassword";
constexpr const char* authenticatePath = "/authentication.AuthenticationService/authenticate";

// The service is declared before its spies, so it exists when they connect to it and outlives them
// at the end. The channel is set in the constructor body, after all five spies are connected, so
// nothing that setChannel emits is missed.
struct Session {
    explicit Session(testplatform::Platform& platform)
        : codeSpy(&service, &AuthenticationService::authenticationCodeChanged)
        , tokens(&service, &AuthenticationService::tokenChanged)
        , saved(&service, &AuthenticationService::saveCredentialsRequested)
        , companies(&service, &AuthenticationService::newCompanyInfos)
        , permissions(&service, &AuthenticationService::backendPermissionsInfoUpdated)
    {
        service.setChannel(platform.channel());
    }

    AuthenticationService service;
    QSignalSpy codeSpy;
    QSignalSpy tokens;
    QSignalSpy saved;
    QSignalSpy companies;
    QSignalSpy permissions;
};

// Every round uses a new service on the same platform. The spies are read right after
// authenticate() with no event loop in between, so the test relies on the result being in when the
// call returns.
TEST(AuthenticationServiceTest, PasswordLogInFailuresEndInTheirCodes)
{
    struct Case {
        const char* label;
        // Empty where the platform itself has to refuse, as for the wrong password. The injected
        // cases use the right password, so the fault alone can cause their failure.
        std::optional<localplatform::Fault> injected;
        const char* password;
        Code expected;
    };
    // Both metadata cases share gRPC status 16, unauthenticated, and differ in the metadata status
    // alone: 1049 has to end in TokenOutdated, 1060 in the unknown error. This shows that the
    // metadata is read and not just the gRPC status.
    auto withMetadata = [](const char* status) {
        auto f = fault(passwordPath);
        f.grpcStatus = 16;
        f.metadataStatus = status;
        return f;
    };
    // These faults carry a gRPC status without metadata, so the status by itself picks the code: 3
    // gives WrongCredentials, 4 gives Timeout, 7 gives RefreshTokenExpired and 14 the unknown
    // error.
    auto withStatus = [](int status) {
        auto f = fault(passwordPath);
        f.grpcStatus = status;
        return f;
    };
    // The call succeeds, but its reply carries no result. That must count as a failure, not as a
    // log-in with an empty token.
    auto empty = fault(passwordPath);
    empty.emptyReply = true;
    const Case cases[] = {
        { "wrong password", std::nullopt, "nope", Code::WrongCredentials },
        { "status 1049", withMetadata("1049"), "korvanta-demo", Code::TokenOutdated },
        { "other status", withMetadata("1060"), "korvanta-demo", Code::AuthenticationUnknownError },
        { "invalid argument", withStatus(3), "korvanta-demo", Code::WrongCredentials },
        { "deadline", withStatus(4), "korvanta-demo", Code::Timeout },
        { "permission denied", withStatus(7), "korvanta-demo", Code::RefreshTokenExpired },
        { "unavailable", withStatus(14), "korvanta-demo", Code::AuthenticationUnknownError },
        { "reply without result", empty, "korvanta-demo", Code::AuthenticationUnknownError },
    };
    testplatform::Platform platform;
    ASSERT_TRUE(platform.started);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.injected) {
            platform.server.addFault(*c.injected);
        }
        Session s(platform);
        s.service.authenticate("ada@example.com", c.password);
        // Whole vectors are compared, so a missing Busy or an extra code after the final one fails
        // the case too.
        EXPECT_EQ(codes(s.codeSpy), (std::vector<Code> { Code::Busy, c.expected }));
        // A failed log-in must not emit tokenChanged at all, not even with an empty token.
        EXPECT_EQ(s.tokens.size(), 0);
    }
}

// Here the client's own deadline has to end the call, while the "deadline" case above gets its
// status from the server. The reply is held back for 12000 ms, so the client's deadline has to be
// shorter than that for the test to pass.
TEST(AuthenticationServiceTest, PasswordLogInThatOutlivesItsDeadlineIsATimeout)
{
    testplatform::Platform platform;
    auto slow = fault(passwordPath);
    slow.delayMs = 12000;
    platform.server.addFault(slow);
    Session s(platform);
    s.service.authenticate("ada@example.com", "korvanta-demo");
    EXPECT_EQ(codes(s.codeSpy), (std::vector<Code> { Code::Busy, Code::Timeout }));
}

TEST(AuthenticationServiceTest, AdaLogsInAndSwitchesCompany)
{
    testplatform::Platform platform;
    Session s(platform);
    QSignalSpy usernames(&s.service, &AuthenticationService::saveLastUsernameRequested);
    QSignalSpy companyIds(&s.service, &AuthenticationService::companyIdChanged);
    s.service.authenticate("ada@example.com", "korvanta-demo");
    EXPECT_EQ(codes(s.codeSpy), (std::vector<Code> { Code::Busy, Code::NoError }));
    // The count is asserted before tokens[0] is read, because indexing an empty spy is undefined.
    // The same guard stands before the other indexed reads.
    ASSERT_EQ(s.tokens.size(), 1);
    EXPECT_EQ(s.tokens[0][0].toByteArray().size(), 32);
    EXPECT_EQ(usernames.size(), 1);
    ASSERT_EQ(s.saved.size(), 1);
    // The second argument is the company the credentials belong to. The first one is the refresh
    // token, which the stored-token test below takes from the same signal.
    EXPECT_EQ(s.saved[0][1].toString(), "demo-company");
    // The last emission counts, so the check holds however many updates came before it.
    const auto rights = s.permissions.last()[0].value<BackendPermissionsInfo>();
    EXPECT_TRUE(rights.userShow && rights.userList && rights.userAdmin && rights.roomCreate && rights.roomAdmin
        && rights.manageCompany);
    // Id-only records first, then the details.
    ASSERT_EQ(s.companies.size(), 2);
    EXPECT_EQ(s.companies[0][0].value<QList<CompanyInfo>>().size(), 2);
    const auto details = s.companies[1][0].value<QList<CompanyInfo>>();
    ASSERT_EQ(details.size(), 2);
    EXPECT_FALSE(details[0].displayName.isEmpty());
    // A log-in starts the timer that renews the token; the log-out test checks that it stops
    // again.
    EXPECT_TRUE(s.service.isRefreshTimerActive());

    // A switch brings a new token for the other company, which is why the token count goes from
    // one to two.
    s.service.switchCompany("second-company");
    EXPECT_EQ(companyIds.last()[0].toString(), "second-company");
    EXPECT_EQ(s.tokens.size(), 2);
    // Connected after the successful switch. The single failure counted below therefore belongs to
    // the empty id, and the repeated switch to the current company has reported nothing.
    QSignalSpy failed(&s.service, &AuthenticationService::switchCompanyFailed);
    s.service.switchCompany("second-company"); // the current one: nothing
    s.service.switchCompany("");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(), "");
}

// The platform remembers used recovery codes, so all sessions in this test have to share one
// platform. A wrong code must leave the log-in open for another try, while a right one closes it.
TEST(AuthenticationServiceTest, SecondFactorWithCodeAndOneTimeRecoveryCodes)
{
    testplatform::Platform platform;
    struct Step {
        const char* code;
        MultiFactorCode::Type type;
        Code expected;
    } steps[] = {
        { "000000", MultiFactorCode::Totp, Code::WrongCredentials },
        { "424242", MultiFactorCode::Totp, Code::NoError },
    };
    Session s(platform);
    s.service.authenticate("grace@example.com", "korvanta-demo");
    EXPECT_EQ(codes(s.codeSpy), (std::vector<Code> { Code::Busy, Code::MultiFactorCodeRequired }));
    for (const auto& step : steps) {
        // Cleared before each step, so the comparison sees the codes of this step and not those of
        // the password log-in.
        s.codeSpy.clear();
        s.service.finishMultiFactorAuthentication(step.code, step.type);
        EXPECT_EQ(codes(s.codeSpy), (std::vector<Code> { Code::Busy, step.expected })) << step.code;
    }
    // The session token ties the second step to the password step. After success it has no further
    // use and must be gone.
    EXPECT_TRUE(s.service.mfaLoginSessionToken().isEmpty());

    // Two fresh sessions send the same recovery code. The first logs in and uses it up, the second
    // is refused.
    for (Code expected : { Code::NoError, Code::WrongCredentials }) {
        Session again(platform);
        again.service.authenticate("grace@example.com", "korvanta-demo");
        again.codeSpy.clear();
        again.service.finishMultiFactorAuthentication("grace-recovery-1", MultiFactorCode::Recovery);
        EXPECT_EQ(codes(again.codeSpy), (std::vector<Code> { Code::Busy, expected }));
        if (expected == Code::WrongCredentials) {
            EXPECT_FALSE(again.service.mfaLoginSessionToken().isEmpty()); // kept for another try
        }
    }
    // The last call is the refused second try. Its request has to carry the code in the recovery
    // field, which shows that the Recovery type reached the platform.
    const QJsonObject lastRequest = platform.lastCall().value("request").toObject();
    EXPECT_TRUE(lastRequest.contains("recoveryCode"));

    // A successful reply without an access token is no log-in; the session token stays.
    Session broken(platform);
    broken.service.authenticate("grace@example.com", "korvanta-demo");
    // The fault sits on the second step's path, so the password step before it is not affected.
    auto empty = fault("/authService.v2.AuthService/FinishMultiFactorAuthentication");
    empty.emptyReply = true;
    platform.server.addFault(empty);
    broken.codeSpy.clear();
    broken.service.finishMultiFactorAuthentication("424242", MultiFactorCode::Totp);
    EXPECT_EQ(codes(broken.codeSpy), (std::vector<Code> { Code::Busy, Code::AuthenticationUnknownError }));
    EXPECT_FALSE(broken.service.mfaLoginSessionToken().isEmpty());
}

// A token set without a channel is kept and sent once a channel arrives; with a channel in place
// it is sent at once.
TEST(AuthenticationServiceTest, MagicTokenWaitsForTheChannelAndWorksOnce)
{
    testplatform::Platform platform;
    // A bare service, because Session sets the channel in its constructor and the waiting state
    // could not be seen.
    AuthenticationService service;
    QSignalSpy codeSpy(&service, &AuthenticationService::authenticationCodeChanged);
    service.setMagicToken("demo-magic-ada");
    EXPECT_TRUE(platform.journal().empty());
    service.setChannel(platform.channel());
    EXPECT_EQ(codes(codeSpy), (std::vector<Code> { Code::Busy, Code::NoError }));

    Session again(platform);
    again.service.setMagicToken("demo-magic-ada");
    EXPECT_EQ(codes(again.codeSpy), (std::vector<Code> { Code::Busy, Code::WrongCredentials }));

    // Status 7 on a magic token ends in the unknown error, while the same status on the password
    // path ends in RefreshTokenExpired.
    auto denied = fault(authenticatePath);
    denied.grpcStatus = 7;
    platform.server.addFault(denied);
    Session third(platform);
    third.service.setMagicToken("anything");
    EXPECT_EQ(codes(third.codeSpy), (std::vector<Code> { Code::Busy, Code::AuthenticationUnknownError }));
}

TEST(AuthenticationServiceTest, StoredRefreshTokenLogsInOrFails)
{
    testplatform::Platform platform;
    Session first(platform);
    first.service.authenticate("ada@example.com", "korvanta-demo");
    ASSERT_EQ(first.saved.size(), 1);
    const QByteArray refresh = first.saved[0][0].toByteArray();

    Session later(platform);
    QSignalSpy vanity(&later.service, &AuthenticationService::newVanitySubdomain);
    QSignalSpy failed(&later.service, &AuthenticationService::authenticateWithRefreshTokenFailed);
    later.service.authenticateWithRefreshToken(refresh, "demo-company");
    // This log-in reports no Busy first, unlike the password and magic token paths.
    EXPECT_EQ(codes(later.codeSpy), (std::vector<Code> { Code::NoError }));
    ASSERT_EQ(vanity.size(), 1);
    EXPECT_EQ(vanity[0][0].toString(), "demo");
    EXPECT_EQ(failed.size(), 0);
    EXPECT_EQ(later.saved.size(), 1); // the company changed from none

    struct Case {
        const char* label;
        QByteArray token;
        QString company;
        std::optional<localplatform::Fault> injected;
        Code expected;
    };
    auto empty = fault(authenticatePath);
    // Magic tokens and refresh tokens share this path, so the fault also names the kind of
    // credentials it is meant for.
    empty.credentials = "refresh";
    empty.emptyReply = true;
    // Nothing is delayed here: the server answers with status 4, so the case needs no waiting
    // time.
    auto slow = fault(authenticatePath);
    slow.grpcStatus = 4;
    const Case cases[] = {
        { "unknown token", "bogus", "demo-company", std::nullopt, Code::RefreshTokenExpired },
        { "foreign company", refresh, "no-such-company", std::nullopt, Code::RefreshTokenExpired },
        { "reply without token", refresh, "demo-company", empty, Code::AuthenticationUnknownError },
        { "deadline", refresh, "demo-company", slow, Code::Timeout },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.injected) {
            platform.server.addFault(*c.injected);
        }
        Session s(platform);
        QSignalSpy refused(&s.service, &AuthenticationService::authenticateWithRefreshTokenFailed);
        s.service.authenticateWithRefreshToken(c.token, c.company);
        EXPECT_EQ(codes(s.codeSpy), (std::vector<Code> { c.expected }));
        // Every failure has to give both a code and one authenticateWithRefreshTokenFailed, so a
        // listener on either signal learns of it.
        EXPECT_EQ(refused.size(), 1);
    }
}

TEST(AuthenticationServiceTest, VersionCheckOnANewChannel)
{
    localplatform::Scenario scenario = localplatform::demoScenario();
    // 1 << 30 is 1073741824, which still fits a signed 32-bit int and is far above a normal build
    // number, so this client counts as outdated.
    scenario.minimumBuild = 1 << 30;
    testplatform::Platform outdated(scenario);
    AuthenticationService service;
    QSignalSpy failures(&service, &AuthenticationService::versionCheckFailure);
    // Kept in a variable so that both setChannel calls get the same channel, whatever a further
    // channel() call would return.
    const auto channel = outdated.channel();
    service.setChannel(channel);
    service.setChannel(channel); // the same channel: no second check
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0][0].value<ServiceError::Code>(), ServiceError::Code::VersionOutdated);
    // One journal entry shows that the second setChannel sent nothing, which the failure count
    // alone would not prove.
    EXPECT_EQ(outdated.journal().size(), 1u);
}

// The channel is taken while the server still runs and is used after it stopped. The version check
// that setChannel starts must add no code of its own, so exactly two remain.
TEST(AuthenticationServiceTest, StoppedServerIsAnUnknownError)
{
    auto platform = std::make_unique<testplatform::Platform>();
    const auto channel = platform->channel();
    platform->server.stop();
    AuthenticationService service;
    QSignalSpy codeSpy(&service, &AuthenticationService::authenticationCodeChanged);
    service.setChannel(channel);
    service.authenticate("ada@example.com", "korvanta-demo");
    EXPECT_EQ(codes(codeSpy), (std::vector<Code> { Code::Busy, Code::AuthenticationUnknownError }));
}

TEST(AuthenticationServiceTest, StaleTokenOnResume)
{
    localplatform::Scenario scenario = localplatform::demoScenario();
    // 9 * 60 is 540 seconds, below the 600 that count as stale. The refreshed token gets the same
    // lifetime, so it is stale again at once and the refresh cannot rescue the session.
    scenario.accessTokenSeconds = 9 * 60; // inside the 10 minutes that count as stale
    testplatform::Platform platform(scenario);
    Session s(platform);
    s.service.authenticate("ada@example.com", "korvanta-demo");
    QSignalSpy stale(&s.service, &AuthenticationService::loginTokenStale);
    const std::size_t callsBefore = platform.journal().size();
    s.codeSpy.clear();
    // Stands in for a resume of the system. The journal is read on the next line, so the refresh
    // has to run within this emission.
    emit SystemUtilities::instance()->unsuspended();
    EXPECT_GT(platform.journal().size(), callsBefore); // refreshed first
    EXPECT_EQ(stale.size(), 1);
    EXPECT_EQ(codes(s.codeSpy), (std::vector<Code> { Code::TokenOutdated }));
}

// Listeners depend on the order: the stored credentials are cleared first, then the token is
// dropped, and completion is reported last.
TEST(AuthenticationServiceTest, LogoutOrderAndRefusals)
{
    testplatform::Platform platform;
    Session s(platform);
    s.service.authenticate("ada@example.com", "korvanta-demo");
    std::vector<std::string> order;
    // Connected after the log-in, so the token signal of the log-in itself does not end up in the
    // recorded order.
    QObject::connect(&s.service, &AuthenticationService::clearCredentialsRequested,
        [&](bool all) { order.push_back(all ? "clear all" : "clear"); });
    QObject::connect(&s.service, &AuthenticationService::tokenChanged, [&](QByteArray) { order.push_back("token"); });
    QObject::connect(&s.service, &AuthenticationService::logoutCompleted, [&] { order.push_back("done"); });
    s.service.logout(true);
    EXPECT_EQ(order, (std::vector<std::string> { "clear all", "token", "done" }));
    EXPECT_FALSE(s.service.isRefreshTimerActive());

    // A held token refuses a second log-in without a code.
    Session held(platform);
    held.service.authenticate("ada@example.com", "korvanta-demo");
    held.codeSpy.clear();
    // Cleared between the two log-ins, so the one matching record must come from the second.
    LogCapture::instance().clear();
    held.service.authenticate("ada@example.com", "korvanta-demo");
    EXPECT_TRUE(held.codeSpy.isEmpty());
    EXPECT_EQ(LogCapture::instance().withMessage("won't authenticate because the token is not empty").size(), 1u);
}

} // namespace

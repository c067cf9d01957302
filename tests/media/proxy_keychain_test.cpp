// The proxy manager's credentials in the system store, on a private session bus with
// gnome-keyring (tools/with-session-bus.sh): an applied manual proxy's credentials are what a
// new manager, as after a restart, reads back.

#include "media/proxy_manager.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "scoped_env.h"
#include "service/credentials_manager.h"
#include "spin_until.h"

namespace {

TEST(ProxyKeychainTest, ANewManagerReadsTheManualCredentialsBack)
{
    ScopedEnv http("http_proxy", std::nullopt);
    ScopedEnv grpc("grpc_proxy", std::nullopt);
    QPointer<CredentialsPersistor> persistor;
    auto keychain = [&persistor](QObject* parent) {
        auto* created = new CredentialsPersistorQtKeychain(parent);
        persistor = created;
        return created;
    };
    const QString password = QStringLiteral("pä:ss/w%rd@1");
    {
        ProxyManager writer(nullptr, keychain, ProxySettingsCallbacks(), true, nullptr);
        ASSERT_TRUE(persistor);
        QSignalSpy stored(persistor.data(), &CredentialsPersistor::storeSuccessful);
        writer.applyManualProxy(QStringLiteral("proxy.test"), 3128, QStringLiteral("zoë"), password, true);
        ASSERT_TRUE(spinUntil([&] { return stored.size() == 1; }));
        EXPECT_EQ(writer.mode(), ProxyManager::ManualMode);
    }

    ProxySettingsCallbacks callbacks;
    callbacks.settingsLoadFunc = [] {
        return ProxySettings { false, 3128, QStringLiteral("proxy.test"), ProxyManager::ManualMode };
    };
    ProxyManager reader(nullptr, keychain, callbacks, true, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !reader.manualUsername().isEmpty(); }));
    EXPECT_EQ(reader.manualUsername(), QStringLiteral("zoë"));
    EXPECT_EQ(reader.manualPassword(), password);
    EXPECT_EQ(reader.manualHostname(), "proxy.test");
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

} // namespace

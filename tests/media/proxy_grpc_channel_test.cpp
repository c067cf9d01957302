#include "media/proxy_manager.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include <grpcpp/channel.h>

#include "connect_recorder.h"
#include "log_capture.h"
#include "scoped_env.h"
#include "service/grpc_channel.h"
#include "spin_until.h"

namespace {

// What the gRPC channels make of an applied proxy: a channel made by the client's helper after an
// apply goes through the applied proxy, not through the user's own https_proxy, and presents the
// credentials exactly as they were entered.
TEST(ProxyForGrpcChannels, ChannelsUseTheAppliedProxyAndItsCredentials)
{
    std::mutex mutex;
    std::vector<localplatform::ConnectRequest> seen;
    localplatform::ConnectRecorder recorder(
        [&](const std::optional<localplatform::ConnectRequest>& request, const std::string&) {
            std::lock_guard<std::mutex> lock(mutex);
            if (request) {
                seen.push_back(*request);
            }
        });
    std::string error;
    const int port = recorder.start(&error);
    ASSERT_GT(port, 0) << error;

    // The user's own proxy is dead; gRPC would take it over http_proxy.
    ScopedEnv https("https_proxy", QByteArray("http://127.0.0.1:9"));
    ScopedEnv http("http_proxy", std::nullopt);
    ScopedEnv grpc("grpc_proxy", std::nullopt);
    ScopedEnv noProxy("no_proxy", std::nullopt);
    ScopedEnv noGrpcProxy("no_grpc_proxy", std::nullopt);

    ProxyManager manager(nullptr, nullptr, ProxySettingsCallbacks(), true, nullptr);
    const QString user = QStringLiteral("a/n%n");
    const QString password = QStringLiteral("p:w/d%25");
    manager.applyManualProxy(QStringLiteral("127.0.0.1"), port, user, password, true);
    ASSERT_TRUE(spinUntil([&] { return manager.state() == ProxyManager::Finished; }));
    ASSERT_EQ(manager.statusCode(), ProxyManager::NoError);

    const GrpcSharedChannel channel = createGrpcChannel(QStringLiteral("127.0.0.1"), 50999, std::string());
    ASSERT_TRUE(spinUntil([&] {
        channel->GetState(true);
        std::lock_guard<std::mutex> lock(mutex);
        return !seen.empty();
    }));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(seen[0].target, "127.0.0.1:50999");
    ASSERT_TRUE(seen[0].hasAuthorization);
    EXPECT_EQ(QString::fromStdString(seen[0].user), user);
    EXPECT_EQ(QString::fromStdString(seen[0].password), password);

    manager.applyNoProxy(true);
    ASSERT_TRUE(spinUntil([&] { return manager.state() == ProxyManager::Finished; }));
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

} // namespace

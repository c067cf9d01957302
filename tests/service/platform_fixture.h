#pragma once

// An in-process local platform on an ephemeral 127.0.0.1 port with the test server key, and a
// channel to it that trusts the local CA. The proxy variables are cleared first: gRPC would
// otherwise send loopback calls through a proxy of the environment.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "local_platform.h"
#include "platform_state.h"
#include "service/grpc_channel.h"
#include "test_certificates.h"

namespace testplatform {

inline std::string readOrFail(const char* path)
{
    std::string text;
    if (!localplatform::readFile(path, &text)) {
        ADD_FAILURE() << "cannot read " << path;
    }
    return text;
}

inline void clearProxyEnvironment()
{
    for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY", "all_proxy",
             "ALL_PROXY" }) {
        unsetenv(name);
    }
}

inline std::string caPem() { return readOrFail(testcerts::caCertificatePath); }

class Platform {
public:
    explicit Platform(localplatform::Scenario scenario = localplatform::demoScenario(), int port = 0)
        : server(std::move(scenario))
    {
        clearProxyEnvironment();
        std::string error;
        started = server.start(
            port, readOrFail(testcerts::serverCertificatePath), readOrFail(testcerts::serverKeyPath), &error);
        startError = error;
    }

    GrpcSharedChannel channel() const
    {
        return createGrpcChannel(QStringLiteral("127.0.0.1"), static_cast<quint16>(server.port()), caPem());
    }

    std::vector<QJsonObject> journal() const
    {
        std::vector<QJsonObject> out;
        for (const auto& line : server.journal()) {
            out.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
        }
        return out;
    }

    QJsonObject lastCall() const
    {
        const auto all = journal();
        return all.empty() ? QJsonObject() : all.back();
    }

    localplatform::LocalPlatform server;
    bool started = false;
    std::string startError;
};

} // namespace testplatform

#pragma once

// An in-process local platform on an ephemeral 127.0.0.1 port with the test server key, and a
// channel to it that trusts the local CA. The proxy variables are cleared first: gRPC would
// otherwise send loopback calls through a proxy of the environment.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>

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

// Makes the local CA the process's default trusted root, as start-up does with the built-in roots
// for code that builds its channels from the default TLS configuration.
inline void trustLocalCaByDefault()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(caPem())));
    QSslConfiguration::setDefaultConfiguration(tls);
}

// Whether `platform` listens on the fixed `port`; otherwise says which port of which setting is
// taken.
inline bool startedOnFixedPort(const Platform& platform, int port, const char* setting)
{
    if (!platform.started) {
        std::fprintf(stderr, "cannot start the local platform on port %d (%s): %s\n", port, setting,
            platform.startError.c_str());
    }
    return platform.started;
}

} // namespace testplatform

#pragma once

// The demo platform with its user-stream server and web listener on ephemeral ports of 127.0.0.1,
// the local deployment's test key, and its control in process; the journal's web lines.

#include <string>
#include <vector>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "local_platform.h"
#include "platform_control.h"
#include "scenario.h"
#include "test_certificates.h"
#include "user_stream_server.h"

namespace testweb {

inline std::string readText(const char* path)
{
    std::string text;
    EXPECT_TRUE(localplatform::readFile(path, &text)) << path;
    return text;
}

// The journal's lines of web requests, in order.
inline std::vector<QJsonObject> webJournal(const localplatform::LocalPlatform& platform)
{
    std::vector<QJsonObject> lines;
    for (const std::string& line : platform.journal()) {
        const QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        if (entry.contains(QStringLiteral("web"))) {
            lines.push_back(entry);
        }
    }
    return lines;
}

class WebListenerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(streams.start(0, cert, key, &error)) << error;
        ASSERT_TRUE(streams.startWeb(0, cert, key, &error)) << error;
    }
    void TearDown() override { streams.stop(); }

    // One control line handled in process; its reply.
    QJsonObject control(const char* line)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(platformControl.handleLine(line))).object();
    }

    int port() { return streams.webPort(); }
    std::vector<QJsonObject> webJournal() const { return testweb::webJournal(platform); }

    const std::string cert = readText(testcerts::serverCertificatePath);
    const std::string key = readText(testcerts::serverKeyPath);
    localplatform::LocalPlatform platform { localplatform::demoScenario() };
    localplatform::UserStreamServer streams { platform, "127.0.0.1:1" };
    localplatform::PlatformControl platformControl { platform, streams, std::string(), std::string() };
};

} // namespace testweb

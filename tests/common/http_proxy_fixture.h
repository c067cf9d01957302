#pragma once

// An HTTP proxy of the test's own: tinyproxy (tools/install-deps.sh) on a free loopback port, with a
// configuration written into a temporary folder of its own (CONNECT to any port, optionally basic
// authentication) and a log there that records every CONNECT. Client tests start it from a
// ::testing::Environment, before the harness starts the client:
//     void SetUp() override { KORVANTA_START_HTTP_PROXY_OR_SKIP(proxy, "user", "secret"); }
// Where tinyproxy is not installed the program's tests are skipped and it ends with 77 (give its
// CTest entries SKIP_RETURN_CODE 77); any other failure to start fails them.

#include <memory>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_client.h"

namespace testclient {

// A loopback port that was free a moment ago; 0 when none could be had.
quint16 freeLoopbackPort();

class HttpProxyFixture {
public:
    HttpProxyFixture() = default;
    ~HttpProxyFixture();
    HttpProxyFixture(const HttpProxyFixture&) = delete;
    HttpProxyFixture& operator=(const HttpProxyFixture&) = delete;

    // Whether tinyproxy is installed here.
    static bool installed();

    // Writes the configuration (basic authentication when `user` is not empty), starts tinyproxy
    // and waits until it accepts connections. The port is chosen at the first start and kept.
    ::testing::AssertionResult start(const QString& user = {}, const QString& password = {});
    // Ends tinyproxy (a kill when it does not end); the folder and its log stay.
    void stop();

    quint16 port() const { return _port; }
    // "http://127.0.0.1:<port>", as proxy variables name it.
    QString url() const;
    QString logPath() const;
    // The log so far; empty before the first start.
    QString log() const;

private:
    std::unique_ptr<QTemporaryDir> _folder;
    std::unique_ptr<QProcess> _process;
    quint16 _port = 0;
};

} // namespace testclient

#define KORVANTA_START_HTTP_PROXY_OR_SKIP(proxy, user, password)                                             \
    do {                                                                                                     \
        if (!testclient::HttpProxyFixture::installed()) {                                                    \
            testclient::skipProgram("tinyproxy is not installed (tools/install-deps.sh)");                   \
            GTEST_SKIP() << "tinyproxy is not installed (tools/install-deps.sh)";                            \
        }                                                                                                    \
        ASSERT_TRUE((proxy).start(QString::fromLatin1(user), QString::fromLatin1(password)));                \
    } while (false)

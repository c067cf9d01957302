#pragma once

// One HTTPS request to the local platform's web listener on 127.0.0.1, trusting only the local
// CA, on its own connection: the status, the head and the body of the answer.

#include <QByteArray>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

#include "test_certificates.h"

namespace testweb {

struct HttpAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// One request on its own connection, verified against the local CA only; `headers` are further
// header lines, each ending in "\r\n".
inline HttpAnswer request(int port, const QByteArray& method, const QByteArray& target,
    const QByteArray& contentType = QByteArray(), const QByteArray& body = QByteArray(),
    const QByteArray& headers = QByteArray())
{
    QFile ca(QString::fromUtf8(testcerts::caCertificatePath));
    EXPECT_TRUE(ca.open(QIODevice::ReadOnly)) << testcerts::caCertificatePath;
    QSslSocket socket;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket.setSslConfiguration(configuration);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForEncrypted(20000)) {
        ADD_FAILURE() << "no TLS session: " << socket.errorString().toStdString();
        return {};
    }
    QByteArray text = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!contentType.isEmpty()) {
        text += "Content-Type: " + contentType + "\r\n";
    }
    text += headers;
    text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket.write(text);
    socket.flush();

    QByteArray received;
    qsizetype headEnd = -1;
    qsizetype wanted = -1;
    while (wanted < 0 || received.size() < wanted) {
        if (!socket.waitForReadyRead(20000)) {
            ADD_FAILURE() << "incomplete answer: " << received.toStdString();
            return {};
        }
        received += socket.readAll();
        if (headEnd < 0 && (headEnd = received.indexOf("\r\n\r\n")) >= 0) {
            qsizetype length = 0;
            for (const QByteArray& line : received.left(headEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:")) {
                    length = line.mid(15).trimmed().toLongLong();
                }
            }
            wanted = headEnd + 4 + length;
        }
    }
    HttpAnswer answer;
    answer.head = received.left(headEnd);
    answer.status = answer.head.split(' ').value(1).toInt();
    answer.body = received.mid(headEnd + 4);
    return answer;
}

} // namespace testweb

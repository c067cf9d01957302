#pragma once

// One request to the control socket of the local platform program (--control PATH) and its one
// reply line. Blocking and bounded: an empty object when the socket does not answer.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

inline QJsonObject askPlatformControl(const QString& path, const QJsonObject& request)
{
    constexpr int waitMs = 20000;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(waitMs)) {
        return QJsonObject();
    }
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + "\n");
    socket.flush();
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(waitMs)) {
        reply.append(socket.readAll());
    }
    return QJsonDocument::fromJson(reply.left(reply.indexOf('\n'))).object();
}

#pragma once

#include <ostream>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include "media/media_stream_info.h"

class User;

// One announced media stream of one participant: where it lives, what it carries, its direction
// and access key. Passive; its parent is the participant that owns it.
class MediaStream : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(StreamContent::Type contentType READ contentType CONSTANT)
    Q_PROPERTY(bool isUpstream READ isUpstream CONSTANT)
    Q_PROPERTY(bool isVandrelStream READ isVandrelStream CONSTANT)

public:
    MediaStream(MediaStreamInfo&& info, QObject* parent);
    ~MediaStream() override;

    const MediaStreamInfo& info() const { return _info; }
    QString id() const { return _info.id; }
    QUrl url() const { return _info.url; }
    StreamContent::Type contentType() const { return _info.content; }
    StreamDir::Type dir() const { return _info.dir; }
    qint64 createdAt() const { return _info.createdAt; }
    QByteArray streamAccessKey() const { return _info.streamAccessKey; }
    bool isUpstream() const { return _info.dir == StreamDir::Upstream; }
    bool isVandrelStream() const;

    void setStreamAccessKey(const QByteArray& key);

    // The parent as a participant; null when the parent is not one.
    User* owner() const;

signals:
    void streamAccessKeyChanged(QByteArray sak);

private:
    MediaStreamInfo _info;
};

// "MediaStream{id=..,createdAt=..,url=..,content=..,dir=..,owner=User[...]}"
std::ostream& operator<<(std::ostream& out, const MediaStream* stream);

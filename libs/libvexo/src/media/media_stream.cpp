/*
 * Implements the small active part of a stream record: lifetime logging, a URL scheme test, the
 * key update and the log text. Only the access key changes after construction.
 */
#include "media/media_stream.h"

#include <utility>

#include "core/flog.h"
#include "roomstate/log_fields.h"
#include "roomstate/user.h"

MediaStream::MediaStream(MediaStreamInfo&& info, QObject* parent)
    : QObject(parent)
    , _info(std::move(info))
{
    FLOG_DEBUG << "media stream created" << printedField("obj", this);
}

MediaStream::~MediaStream()
{
    FLOG_DEBUG << "media stream destroyed" << printedField("obj", this);
}

bool MediaStream::isVandrelStream() const
{
    // QUrl keeps schemes in lower case, so an exact comparison is enough.
    return _info.url.scheme() == QLatin1String("vandrel");
}

void MediaStream::setStreamAccessKey(const QByteArray& key)
{
    if (key == _info.streamAccessKey) {
        return;
    }
    // Stored before the signal, so a slot that reads streamAccessKey() already gets the new key.
    _info.streamAccessKey = key;
    FLOG_DEBUG << "media stream access key changed" << printedField("obj", this);
    emit streamAccessKeyChanged(key);
}

User* MediaStream::owner() const
{
    return qobject_cast<User*>(parent());
}

std::ostream& operator<<(std::ostream& out, const MediaStream* stream)
{
    if (!stream) {
        return out << "MediaStream{nullptr}";
    }
    return out << "MediaStream{id=" << stream->id() << ",createdAt=" << stream->createdAt()
               << ",url=" << stream->url().toString() << ",content=" << stream->contentType()
               << ",dir=" << stream->dir() << ",owner=" << static_cast<const User*>(stream->owner()) << "}";
}

/*
 * Plain value record for an announced stream, with defaults for the non-string fields and Qt
 * meta-type registration for use in QVariant.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include "media/stream_enums.h"

// One media stream of one participant as the user stream announces it.
struct MediaStreamInfo {
    QString id;
    QUrl url;
    QByteArray streamAccessKey;
    StreamContent::Type content = StreamContent::Unknown;
    StreamDir::Type dir = StreamDir::Downstream;
    qint64 createdAt = 0;

    bool operator==(const MediaStreamInfo& other) const
    {
        // A changed access key alone makes two records with the same id unequal.
        return id == other.id && url == other.url && streamAccessKey == other.streamAccessKey
            && content == other.content && dir == other.dir && createdAt == other.createdAt;
    }
};

Q_DECLARE_METATYPE(MediaStreamInfo)

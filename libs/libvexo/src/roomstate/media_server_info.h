#pragma once

#include <ostream>

#include <QList>
#include <QMetaType>
#include <QString>

// One media server of the audio or video list that the platform sends over the user stream.
struct MediaServerInfo {
    QString url; // the address text as received
    quint32 priority = 0; // share of picks: priority / the list's sum
    double weight = 0; // cumulative share of this entry and all before it; 0 when the sum is 0

    bool operator==(const MediaServerInfo& other) const
    {
        return url == other.url && priority == other.priority && weight == other.weight;
    }
};

// "MediaServerInfo{url=..,priority=..,weight=..}"
std::ostream& operator<<(std::ostream& out, const MediaServerInfo& info);
// "[" + the records separated by "," + "]"
std::ostream& operator<<(std::ostream& out, const QList<MediaServerInfo>& list);

Q_DECLARE_METATYPE(MediaServerInfo)

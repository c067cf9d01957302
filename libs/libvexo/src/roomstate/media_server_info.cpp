/*
 * Prints media server records and lists of them as one-line text for the log.
 */
#include "roomstate/media_server_info.h"

#include "core/flog.h"

std::ostream& operator<<(std::ostream& out, const MediaServerInfo& info)
{
    return out << "MediaServerInfo{url=" << info.url << ",priority=" << info.priority << ",weight=" << info.weight
               << "}";
}

std::ostream& operator<<(std::ostream& out, const QList<MediaServerInfo>& list)
{
    out << "[";
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The comma precedes every record but the first, so an empty list prints as "[]".
        if (i > 0) {
            out << ",";
        }
        out << list[i];
    }
    return out << "]";
}

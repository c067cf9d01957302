/*
 * Turns the received server records into a list with cumulative weights, picks one entry by a
 * number in [0, 1), and parses an address text into a URL that has a host. The conversion and the
 * pick belong together: weights rise along the list, so the pick takes the first weight above the
 * number and needs the list in its converted order.
 */
#include "roomstate/media_server_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QRandomGenerator>

#include "clientService/clientService.pb.h"
#include "core/flog.h"

namespace mediaServerUtils {

QList<MediaServerInfo> convertToMediaServerList(
    const google::protobuf::RepeatedPtrField<clientService::MediaServer>& servers)
{
    QList<MediaServerInfo> list;
    if (servers.empty()) {
        return list;
    }
    list.reserve(servers.size());
    std::uint64_t total = 0;
    for (const clientService::MediaServer& server : servers) {
        MediaServerInfo info;
        info.url = QString::fromStdString(server.uri());
        if (info.url.isEmpty()) {
            FLOG_ERROR << "media server url is empty in received media server list";
            continue;
        }
        info.priority = server.priority();
        total += info.priority;
        list.append(info);
    }
    if (total > 0) {
        // Each weight is the sum of the shares so far: priorities 1 and 3 give 0.25 and 1.0, so a
        // pick with x = 0.3 skips the first server and takes the second. A server of priority 0
        // repeats the weight before it and is passed over.
        double running = 0;
        for (MediaServerInfo& info : list) {
            running += static_cast<double>(info.priority) / static_cast<double>(total);
            info.weight = running;
        }
        return list;
    }
    FLOG_WARNING << "all media servers have zero priority";
    return list;
}

MediaServerInfo pickMediaServer(const QList<MediaServerInfo>& servers, std::optional<double> random)
{
    if (servers.isEmpty()) {
        FLOG_ERROR << "given server list is empty";
        return {};
    }
    const double x = random ? *random : QRandomGenerator::global()->generateDouble();
    for (const MediaServerInfo& info : servers) {
        if (info.weight > x) {
            return info;
        }
    }
    // No weight lies above x, as when all are zero or rounding leaves the last one just under 1.
    // The pick is then uniform: 4 servers and x = 0.6 give floor(2.4) = 2. The bounds keep the
    // index inside the list for an x outside [0, 1).
    const auto count = servers.size();
    const double scaled = std::floor(static_cast<double>(count) * std::max(0.0, x));
    const auto index = std::min<qsizetype>(count - 1, static_cast<qsizetype>(scaled));
    return servers[index];
}

QUrl fixMediaServerUrl(const QString& mediaServerUrl)
{
    QUrl url(mediaServerUrl, QUrl::TolerantMode);
    if (!url.host(QUrl::FullyDecoded).isEmpty()) {
        return url;
    }
    // In "host:443" the parser takes "host" for the scheme and finds no host; the prefix makes the
    // same text the authority part.
    QUrl prefixed(QStringLiteral("media://") + mediaServerUrl, QUrl::TolerantMode);
    if (!prefixed.host(QUrl::FullyDecoded).isEmpty()) {
        return prefixed;
    }
    FLOG_ERROR << "could not fix the media server url in any way" << flog::field("mediaServerUrl", mediaServerUrl);
    return {};
}

} // namespace mediaServerUtils

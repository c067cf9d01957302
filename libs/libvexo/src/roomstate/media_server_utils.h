#pragma once

// The media-server lists of the user stream: conversion into records with cumulative weights, a
// weighted random pick and the address text turned into a URL with a host. Stateless, any thread.

#include <optional>

#include <QList>
#include <QString>
#include <QUrl>

#include <google/protobuf/repeated_ptr_field.h>

#include "roomstate/media_server_info.h"

namespace clientService {
class MediaServer;
}

namespace mediaServerUtils {

QList<MediaServerInfo> convertToMediaServerList(
    const google::protobuf::RepeatedPtrField<clientService::MediaServer>& servers);

// `random` in [0, 1) makes the pick deterministic; without it a fresh random number is drawn.
MediaServerInfo pickMediaServer(const QList<MediaServerInfo>& servers, std::optional<double> random = std::nullopt);

// "host:port" or a bare host becomes a URL of scheme "media"; a text that already has a host is
// returned as parsed. Empty when no host can be found.
QUrl fixMediaServerUrl(const QString& mediaServerUrl);

} // namespace mediaServerUtils

#pragma once

// The TLS channels to the platform: host and port as the target (no scheme), the given roots, no
// client certificate, round-robin over the host's addresses. Making a channel never fails; an
// unreachable or untrusted peer shows only as failed calls.

#include <string>

#include <QByteArray>
#include <QString>

#include "service/grpc_shared_channel.h"

GrpcSharedChannel createGrpcChannel(const QString& host, quint16 port, const std::string& rootCertificates);

// The PEM of every CA certificate of the process's default TLS configuration, in its order.
std::string defaultRootCertificatesPem();

/*
 * Builds TLS channels from a host, port and PEM roots, and gathers such roots from Qt's default
 * configuration.
 */
#include "service/grpc_channel.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include <grpcpp/grpcpp.h>

GrpcSharedChannel createGrpcChannel(const QString& host, quint16 port, const std::string& rootCertificates)
{
    const QString target = QStringLiteral("%1:%2").arg(host).arg(port);
    grpc::SslCredentialsOptions options;
    options.pem_root_certs = rootCertificates;
    grpc::ChannelArguments arguments;
    // gRPC's usual policy, pick_first, would stay on one address.
    arguments.SetLoadBalancingPolicyName("round_robin");
    return grpc::CreateCustomChannel(target.toStdString(), grpc::SslCredentials(options), arguments);
}

std::string defaultRootCertificatesPem()
{
    QByteArray pem;
    for (const QSslCertificate& certificate : QSslConfiguration::defaultConfiguration().caCertificates()) {
        pem += certificate.toPem();
    }
    // Each toPem block ends with a line break, so they can simply be joined.
    return pem.toStdString();
}

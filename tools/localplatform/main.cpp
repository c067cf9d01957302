// korvanta-localplatform: the platform's gRPC services on 127.0.0.1 for running and testing the
// client without the real platform.
//
//   korvanta-localplatform [--scenario FILE|demo] [--port N] [--stream-port N] [--journal FILE]
//                          [--web-port N] [--cert PEM] [--key PEM] [--control PATH]
//                          [--dns FIRST[,FALLBACK]] [--media-port N] [--vandrel-port N]
//
// Prints "listening on 127.0.0.1:PORT" once it accepts calls, then the same line for the
// user-stream server and last "web listening on https://127.0.0.1:PORT" for the web listener
// (port 0 picks free ports), exits 0 on SIGTERM or SIGINT and 2 on a bad option, scenario or key.
// With --control, the control's JSON lines are served on the Unix socket PATH (mode 0600, removed
// at exit). With --dns, a DNS responder answers the client's network check on port 53 of those
// loopback addresses (root only), and says so before the last two lines. The media relay (media
// service and vandrel, by default on the deployment's media and vandrel ports) runs on the
// user-stream server's thread and says "media relay on 127.0.0.1:PORT (media) and
// 127.0.0.1:PORT (vandrel)" before the last two lines, too.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <QCoreApplication>

#include "control_socket.h"
#include "core/flog.h"
#include "local_platform.h"
#include "platform_control.h"
#include "platform_dns.h"
#include "platform_media.h"
#include "protolog/flog_protobuf.h"
#include "scenario.h"
#include "user_stream_server.h"

namespace {

int usage(const std::string& problem)
{
    std::cerr << "korvanta-localplatform: " << problem << "\n"
              << "usage: korvanta-localplatform [--scenario FILE|demo] [--port N] [--stream-port N] "
                 "[--web-port N] [--journal FILE] [--cert PEM] [--key PEM] [--control PATH] "
                 "[--dns FIRST[,FALLBACK]] [--media-port N] [--vandrel-port N]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // libprotobuf's complaints about the bytes it parses go to the log on standard output, rate-limited.
    flog::global_logger.add_stdout_hook();
    flog::installProtobufLogHandler();
    std::string scenarioArg = "demo";
    int port = KORVANTA_PLATFORM_API_PORT;
    int streamPort = KORVANTA_USER_STREAM_PORT;
    int webPort = KORVANTA_WEB_PORT;
    int mediaPort = KORVANTA_MEDIA_PORT;
    int vandrelPort = KORVANTA_VANDREL_PORT;
    std::string journal;
    std::string certPath = KORVANTA_DEFAULT_CERT;
    std::string keyPath = KORVANTA_DEFAULT_KEY;
    std::string controlPath;
    std::string dnsServers;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option != "--scenario" && option != "--port" && option != "--stream-port"
            && option != "--web-port" && option != "--journal" && option != "--cert" && option != "--key"
            && option != "--control" && option != "--dns" && option != "--media-port"
            && option != "--vandrel-port") {
            return usage("unknown option '" + option + "'");
        }
        if (i + 1 >= argc) {
            return usage("option '" + option + "' needs a value");
        }
        const std::string value = argv[++i];
        if (option == "--scenario") {
            scenarioArg = value;
        } else if (option == "--port" || option == "--stream-port" || option == "--web-port"
            || option == "--media-port" || option == "--vandrel-port") {
            std::size_t used = 0;
            int number = -1;
            try {
                number = std::stoi(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != value.size() || number < 0 || number > 65535) {
                return usage("option '" + option + "' needs a port number 0 to 65535, not '" + value + "'");
            }
            (option == "--port"              ? port
                    : option == "--stream-port"  ? streamPort
                    : option == "--web-port"     ? webPort
                    : option == "--media-port"   ? mediaPort
                                                 : vandrelPort)
                = number;
        } else if (option == "--journal") {
            journal = value;
        } else if (option == "--cert") {
            certPath = value;
        } else if (option == "--key") {
            keyPath = value;
        } else if (option == "--control") {
            controlPath = value;
        } else if (option == "--dns") {
            dnsServers = value;
        }
    }

    std::string error;
    std::optional<localplatform::Scenario> scenario;
    if (scenarioArg == "demo") {
        scenario = localplatform::demoScenario();
    } else {
        std::string text;
        if (!localplatform::readFile(scenarioArg, &text)) {
            return usage("cannot read the scenario " + scenarioArg);
        }
        scenario = localplatform::parseScenario(text, &error);
        if (!scenario) {
            return usage("bad scenario " + scenarioArg + ": " + error);
        }
    }
    std::string cert;
    std::string key;
    if (!localplatform::readFile(certPath, &cert)) {
        return usage("cannot read the certificate " + certPath);
    }
    if (!localplatform::readFile(keyPath, &key)) {
        return usage("cannot read the key " + keyPath);
    }

    // Block the stop signals before any thread starts, then wait for them here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The user-stream server's sockets need the application object (TLS back end, event dispatch).
    QCoreApplication app(argc, argv);
    localplatform::LocalPlatform platform(std::move(*scenario));
    localplatform::UserStreamServer streams(
        platform, "127.0.0.1:" + std::to_string(KORVANTA_MEDIA_PORT), localplatform::UserStreamTiming());
    if (!journal.empty() && !platform.setJournalFile(journal, &error)) {
        return usage(error);
    }
    if (!platform.start(port, cert, key, &error)) {
        std::cerr << "korvanta-localplatform: " << error << " (key " << keyPath << ")\n";
        return 2;
    }
    std::cout << "listening on 127.0.0.1:" << platform.port() << std::endl;
    if (!streams.start(streamPort, cert, key, &error)) {
        std::cerr << "korvanta-localplatform: " << error << "\n";
        platform.stop();
        return 2;
    }
    // The control and its spare listeners exist only when asked for.
    std::unique_ptr<localplatform::PlatformControl> control;
    std::unique_ptr<localplatform::ControlSocket> controlSocket;
    if (!controlPath.empty()) {
        std::string secondCert;
        std::string secondKey;
        (void)localplatform::readFile(KORVANTA_SECOND_CERT, &secondCert);
        (void)localplatform::readFile(KORVANTA_SECOND_KEY, &secondKey);
        control = std::make_unique<localplatform::PlatformControl>(platform, streams, secondCert, secondKey);
        controlSocket = std::make_unique<localplatform::ControlSocket>(*control);
        if (!controlSocket->start(controlPath, &error)) {
            std::cerr << "korvanta-localplatform: " << error << "\n";
            streams.stop();
            platform.stop();
            return 2;
        }
    }
    localplatform::PlatformMedia media(platform, streams);
    // Stops what runs so far, for a listener that could not start.
    auto failStarted = [&](const std::string& problem) {
        std::cerr << "korvanta-localplatform: " << problem << "\n";
        if (controlSocket) {
            controlSocket->stop();
        }
        media.stop();
        streams.stop();
        platform.stop();
        return 2;
    };
    // The web listener runs on the user-stream server's thread.
    if (!streams.startWeb(webPort, cert, key, &error)) {
        return failStarted(error);
    }
    // The media relay on the user-stream server's thread.
    if (!media.start(mediaPort, vandrelPort, cert, key, &error)) {
        return failStarted(error);
    }
    if (control) {
        control->setMedia(&media);
    }
    // The network check's names: realtime at the user-stream server, video at the media relay
    // (both TLS with the pinned key).
    std::unique_ptr<localplatform::PlatformDns> dns;
    if (!dnsServers.empty()) {
        dns = std::make_unique<localplatform::PlatformDns>(platform,
            QStringList { QStringLiteral(KORVANTA_CHECK_ZONE), QStringLiteral(KORVANTA_CHECK_STAGING_ZONE) },
            streams.port(), media.mediaPort());
        if (!dns->start(dnsServers, &error)) {
            return failStarted(error);
        }
        if (control) {
            control->setDns(dns.get());
        }
        std::cout << "dns answering on " << dnsServers << " port 53" << std::endl;
    }
    std::cout << "media relay on 127.0.0.1:" << media.mediaPort() << " (media) and 127.0.0.1:"
              << media.vandrelPort() << " (vandrel)" << std::endl;
    // Printed once the control socket and the web listener, too, are ready; the web line last.
    std::cout << "listening on 127.0.0.1:" << streams.port() << std::endl;
    std::cout << "web listening on https://127.0.0.1:" << streams.webPort() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    if (controlSocket) {
        controlSocket->stop();
    }
    if (dns) {
        dns->stop();
    }
    media.stop();
    streams.stop();
    platform.stop();
    return 0;
}

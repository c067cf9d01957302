// korvanta-mediarelay: the local media relay as a program. Listens on 127.0.0.1 only; prints
// one flushed line per listening service; exits 2 naming a bad option, 0 on SIGTERM or SIGINT.

#include "media_relay.h"

#include "core/flog.h"
#include "protolog/flog_protobuf.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <random>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected pair that carries a signal into the event loop: the handler writes to [1], and the
// notifier in main watches [0].
int g_signalPipe[2] = { -1, -1 };

// A signal handler may call only async-signal-safe functions, which rules out Qt. It therefore
// writes one byte and leaves the exit to the event loop. The result is ignored, as nothing could
// be done about it here.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Being noreturn, it lets callers go on as if the value were good, without a return after each
// call.
[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "korvanta-mediarelay: %s\n", qPrintable(text));
    std::exit(2);
}

// An option that is not set gives the fallback, while a set one must parse: "65536", "-1" and an
// empty value all end the program. 0 is accepted and leaves the choice of port to the system.
quint16 portOption(const QCommandLineParser& parser, const QString& name, quint16 fallback)
{
    if (!parser.isSet(name)) {
        return fallback;
    }
    bool ok = false;
    const uint port = parser.value(name).toUInt(&ok);
    if (!ok || port > 65535) {
        fail(QStringLiteral("bad value for --%1: '%2'").arg(name, parser.value(name)));
    }
    return static_cast<quint16>(port);
}

} // namespace

int main(int argc, char** argv)
{
    // libprotobuf's complaints about the bytes it parses go to the log on standard output, rate-limited.
    flog::global_logger.add_stdout_hook();
    flog::installProtobufLogHandler();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvanta-mediarelay"));

    QCommandLineParser parser;
    // With this mode "-port 5000" is read like "--port 5000" and not as a run of one-letter
    // options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addOptions({
        { QStringLiteral("port"), QStringLiteral("Media-service TLS port (0 picks one)."),
            QStringLiteral("port") },
        { QStringLiteral("vandrel-port"), QStringLiteral("Vandrel TLS port (0 picks one)."),
            QStringLiteral("port") },
        { QStringLiteral("vandrel-plain-port"),
            QStringLiteral("Plain-TCP vandrel port (0 picks one); off without it."), QStringLiteral("port") },
        { QStringLiteral("cert"), QStringLiteral("Server certificate (PEM)."), QStringLiteral("file") },
        { QStringLiteral("key"), QStringLiteral("Server private key (PEM)."), QStringLiteral("file") },
        { QStringLiteral("fault"),
            QStringLiteral("drop=P | delay=MS[:JITTER] | reorder=P | duplicate=P (repeatable)."),
            QStringLiteral("spec") },
        { QStringLiteral("seed"), QStringLiteral("Seed of the fault draws and keys."),
            QStringLiteral("number") },
        { QStringLiteral("journal"), QStringLiteral("JSON-lines journal file."), QStringLiteral("file") },
    });
    // parse() reports an error and returns, where process() would exit with its own code; so bad
    // options end in fail() with status 2. It also leaves the help option to be handled by hand
    // below.
    if (!parser.parse(QCoreApplication::arguments())) {
        fail(parser.errorText());
    }
    if (parser.isSet(QStringLiteral("help"))) {
        parser.showHelp(0);
    }
    if (!parser.positionalArguments().isEmpty()) {
        fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    }

    mediarelay::RelayOptions options;
    options.mediaPort = portOption(parser, QStringLiteral("port"), KORVANTA_MEDIA_PORT);
    options.vandrelPort = portOption(parser, QStringLiteral("vandrel-port"), KORVANTA_VANDREL_PORT);
    // The presence of the option switches the listener on, not its value, because 0 is a valid
    // value that asks for a free port.
    options.vandrelPlain = parser.isSet(QStringLiteral("vandrel-plain-port"));
    options.vandrelPlainPort = portOption(parser, QStringLiteral("vandrel-plain-port"), 0);
    // The option may be repeated and each one adds to the same faults; for a repeated key the last
    // value stays.
    for (const QString& spec : parser.values(QStringLiteral("fault"))) {
        if (!mediarelay::parseFaultOption(spec, options.faults)) {
            fail(QStringLiteral("bad value for --fault: '%1'").arg(spec));
        }
    }
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        options.seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
        if (!ok) {
            fail(QStringLiteral("bad value for --seed: '%1'").arg(parser.value(QStringLiteral("seed"))));
        }
    } else {
        // Without a given seed the draws and keys differ from run to run.
        options.seed = std::random_device {}();
    }
    options.journalPath = parser.value(QStringLiteral("journal"));

    const QString certPath = parser.isSet(QStringLiteral("cert"))
        ? parser.value(QStringLiteral("cert"))
        : QStringLiteral(KORVANTA_RELAY_DEFAULT_CERT);
    const QString keyPath = parser.isSet(QStringLiteral("key")) ? parser.value(QStringLiteral("key"))
                                                                : QStringLiteral(KORVANTA_RELAY_DEFAULT_KEY);
    QFile certFile(certPath);
    if (!certFile.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("bad value for --cert: cannot read '%1'").arg(certPath));
    }
    // Reading PEM text does not fail by itself; text without a certificate gives a null object,
    // hence the check after it. The key below is handled the same way, and is read as RSA, so a
    // key of another kind comes out null too.
    options.certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    if (options.certificate.isNull()) {
        fail(QStringLiteral("bad value for --cert: '%1' holds no PEM certificate").arg(certPath));
    }
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("bad value for --key: cannot read '%1'").arg(keyPath));
    }
    options.privateKey = QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    if (options.privateKey.isNull()) {
        fail(QStringLiteral("bad value for --key: '%1' holds no PEM RSA key").arg(keyPath));
    }

    // The pair must exist before the handlers are installed, or an early signal would write to
    // descriptor -1.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        std::perror("socketpair");
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // A signal that arrives before exec() is not lost: its byte waits in the socket, and the
    // notifier fires once the loop runs.
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(0); });

    mediarelay::MediaRelay relay(options);
    if (!relay.start()) {
        std::fprintf(stderr, "korvanta-mediarelay: %s\n", qPrintable(relay.error()));
        return 1;
    }
    // The ports come from the relay and not from the options, since a requested 0 has become a
    // real port by now.
    std::printf("listening on 127.0.0.1:%u\n", relay.mediaPort());
    std::printf("vandrel listening on 127.0.0.1:%u\n", relay.vandrelPort());
    if (options.vandrelPlain) {
        std::printf("vandrel-plain listening on 127.0.0.1:%u\n", relay.vandrelPlainPort());
    }
    // Standard output is fully buffered when it is a pipe, so without the flush a parent process
    // waiting for these lines would not see them.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

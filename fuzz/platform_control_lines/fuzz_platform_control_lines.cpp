// Feeds each input, split into lines as the control socket splits them, to the control of a local
// platform running in process on ephemeral ports (the demo scenario). Every line must get one reply
// that is a JSON object with a boolean "ok", and a refusal must say why. Faults, held joins, the web
// listener's answers and the grace are put back after every input so that one input cannot stall the
// next; so are the media relay's faults, and fake participants leave.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <google/protobuf/stubs/logging.h>

#include "local_platform.h"
#include "platform_control.h"
#include "platform_media.h"
#include "platform_state.h"
#include "scenario.h"
#include "test_certificates.h"
#include "user_stream_server.h"

namespace {

struct Running {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<localplatform::LocalPlatform> platform;
    std::unique_ptr<localplatform::UserStreamServer> streams;
    std::unique_ptr<localplatform::PlatformMedia> media;
    std::unique_ptr<localplatform::PlatformControl> control;
    std::chrono::milliseconds grace {};
};

Running* running = nullptr;

std::string readOrDie(const char* path)
{
    std::string text;
    if (!localplatform::readFile(path, &text)) {
        std::abort();
    }
    return text;
}

void checkReply(const std::string& reply)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(reply), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        std::abort();
    }
    const QJsonObject object = document.object();
    const QJsonValue ok = object.value(QStringLiteral("ok"));
    if (!ok.isBool()) {
        std::abort();
    }
    if (!ok.toBool() && object.value(QStringLiteral("error")).toString().isEmpty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    google::protobuf::SetLogHandler(nullptr);
    qputenv("QT_LOGGING_RULES", "*=false");
    running = new Running;
    running->app = std::make_unique<QCoreApplication>(*argc, *argv);
    const std::string cert = readOrDie(testcerts::serverCertificatePath);
    const std::string key = readOrDie(testcerts::serverKeyPath);
    running->platform = std::make_unique<localplatform::LocalPlatform>(localplatform::demoScenario());
    const localplatform::UserStreamTiming timing;
    running->grace = timing.grace;
    running->streams = std::make_unique<localplatform::UserStreamServer>(*running->platform, "127.0.0.1:1", timing);
    std::string error;
    running->media = std::make_unique<localplatform::PlatformMedia>(*running->platform, *running->streams);
    if (!running->platform->start(0, cert, key, &error) || !running->streams->start(0, cert, key, &error)
        || !running->media->start(0, 0, cert, key, &error)) {
        std::abort();
    }
    running->control = std::make_unique<localplatform::PlatformControl>(*running->platform, *running->streams,
        readOrDie(testcerts::secondCertificatePath), readOrDie(testcerts::secondKeyPath));
    running->control->setMedia(running->media.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at <= input.size()) {
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos) {
            end = input.size();
        }
        std::string line = input.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            checkReply(running->control->handleLine(line));
        }
        at = end + 1;
    }
    running->control->clearFaults();
    running->control->handleLine(R"({"cmd":"mediaFaults"})");
    (void)running->control->handleLine(R"({"cmd":"webReply","clear":true})");
    (void)running->control->handleLine(R"({"cmd":"webStall","clear":true})");
    running->control->releaseJoins();
    running->control->setGrace(running->grace);
    // Fake participants would pile up over the run, up to 100 per line.
    for (const localplatform::CompanyEntry& company : running->platform->state().scenario().companies) {
        for (const localplatform::RoomEntry& room : company.rooms) {
            std::string ignored;
            running->streams->removeFakeUsers(room.id, "all", &ignored);
        }
    }
    QCoreApplication::processEvents();
    return 0;
}

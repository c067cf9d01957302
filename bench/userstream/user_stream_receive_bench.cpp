// The receive step of the user stream with 500 participant updates of three streams each: all of
// them arriving in one read against one frame per read. One read must not cost more than 1.2
// times the 500 single reads (a receive buffer that is shifted once per frame would make it grow
// with the square of the read). Prints the ratio.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <benchmark/benchmark.h>

#include "clientService/clientService.pb.h"
#include "core/flog.h"
#include "ratio_reporter.h"
#include "roomstate/user_stream_service.h"

namespace {

// Times how fast a UserStreamService takes in length-prefixed protobuf events, once as a single
// block and once frame by frame. Both cases feed the same cached bytes from frames() to a service
// of their own through processSocketData, with no socket involved. The ratio of the two times is
// then held to a limit in main.
constexpr int updateCount = 500;

// The prefix is the body's length alone, most significant byte first: a body of 300 bytes (0x12C)
// gets 00 00 01 2C in front and takes 304 bytes.
QByteArray frame(const clientService::TCPServerEvent& event)
{
    const std::string body = event.SerializeAsString();
    QByteArray out(4, '\0');
    const auto length = static_cast<std::uint32_t>(body.size());
    out[0] = char(length >> 24);
    out[1] = char(length >> 16);
    out[2] = char(length >> 8);
    out[3] = char(length);
    return out + QByteArray::fromStdString(body);
}

// Built on first use and kept for the process, so serializing stays out of the timed loops.
const QList<QByteArray>& frames()
{
    static const QList<QByteArray> all = [] {
        QList<QByteArray> out;
        for (int i = 0; i < updateCount; ++i) {
            clientService::TCPServerEvent event;
            event.mutable_replyinfo()->set_statuscode(common::USER_UPDATE);
            auto* reply = event.mutable_userstreamreply();
            reply->set_userid("user-" + std::to_string(i));
            reply->set_displayname("Participant " + std::to_string(i));
            reply->set_subroomid("00000000-0000-0000-0000-000000000000");
            reply->mutable_permissions()->set_voice(true);
            (*reply->mutable_metadata())["city"] = "Oslo";
            const common::StreamContentType types[]
                = { common::AUDIO, common::VIDEO_FACE, common::VIDEO_SCREEN };
            for (int s = 0; s < 3; ++s) {
                clientService::Stream stream;
                stream.set_type(types[s]);
                // i * 3 + s gives every stream of the run its own number: user 2 has 6, 7 and 8,
                // the last user ends at 1499.
                stream.set_uri("media://127.0.0.1:50445/stream-" + std::to_string(i * 3 + s));
                stream.set_streamaccesskey(std::string(64, 'k'));
                stream.set_createdat(1700000000000 + s);
                (*reply->mutable_mediastreams())["stream-" + std::to_string(i * 3 + s)] = stream;
            }
            out.append(frame(event));
        }
        return out;
    }();
    return all;
}

// The caller deletes the service. The first-connect interval of an hour is far longer than the
// run.
UserStreamService* makeService()
{
    UserStreamIntervals intervals;
    intervals.firstConnect = std::chrono::hours(1);
    return new UserStreamService(nullptr, "token", "room", 0, intervals);
}

void OneReadOfAll(benchmark::State& state)
{
    // Joined before the loop, so the concatenation is not timed.
    QByteArray all;
    for (const QByteArray& f : frames()) {
        all += f;
    }
    UserStreamService* service = makeService();
    for (auto _ : state) {
        service->processSocketData(all);
    }
    state.SetItemsProcessed(state.iterations() * updateCount);
    delete service;
}

void OneReadPerFrame(benchmark::State& state)
{
    UserStreamService* service = makeService();
    for (auto _ : state) {
        for (const QByteArray& f : frames()) {
            service->processSocketData(f);
        }
    }
    // Counted in updates, as in OneReadOfAll, so both items-per-second figures compare directly.
    state.SetItemsProcessed(state.iterations() * updateCount);
    delete service;
}

} // namespace

// The function names become the benchmark names that main passes to timeRatios as strings; rename
// them together.
BENCHMARK(OneReadOfAll);
BENCHMARK(OneReadPerFrame);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    flog::global_logger.set_level(flog::warning_level);
    return benchratio::run(argc, argv,
        benchratio::timeRatios({ { "OneReadOfAll", "OneReadPerFrame", 1.2,
            "(" + std::to_string(updateCount) + " updates in one read against one read each)" } }));
}

// Frames per second through the user stream's reader (utils::unserializeMsg), taking every frame
// off the front of one receive buffer, beside a bare ParseFromArray loop over the same frames.
// Goal: at least 0.8x the bare speed.

#include <vector>

#include <QByteArray>

#include <benchmark/benchmark.h>

#include "clientService/clientService.pb.h"
#include "media/utils_protobuf.h"
#include "ratio_reporter.h"

namespace {

constexpr int frameCount = 1000;

struct Frames {
    QByteArray stream;
    std::vector<std::pair<int, int>> bodies; // offset, length
};

const Frames& frames()
{
    static const Frames built = [] {
        Frames f;
        for (int i = 0; i < frameCount; ++i) {
            clientService::TCPServerEvent event;
            auto* chat = event.mutable_chatmessage();
            chat->set_id("message-" + std::to_string(i));
            chat->set_senderdisplayname("Participant " + std::to_string(i % 50));
            chat->set_text(std::string(60 + i % 80, 'x'));
            chat->set_time(1700000000000 + i);
            chat->set_language("en");
            chat->mutable_sender()->set_userid("user-" + std::to_string(i % 50));
            QByteArray frame;
            utils::serializeMsg(frame, event);
            f.bodies.emplace_back(int(f.stream.size()) + 4, int(frame.size()) - 4);
            f.stream += frame;
        }
        return f;
    }();
    return built;
}

void BM_unserializeMsg(benchmark::State& state)
{
    const Frames& f = frames();
    clientService::TCPServerEvent event;
    for (auto _ : state) {
        // The receive buffer as the socket filled it; filling it is not the reader's work.
        state.PauseTiming();
        QByteArray buffer(f.stream.constData(), f.stream.size());
        state.ResumeTiming();
        int taken = 0;
        while (utils::unserializeMsg(buffer, event)) {
            ++taken;
        }
        if (taken != frameCount) {
            state.SkipWithError("frames lost");
        }
        benchmark::DoNotOptimize(event);
    }
    state.SetItemsProcessed(state.iterations() * frameCount);
}

void BM_bareParseFromArray(benchmark::State& state)
{
    const Frames& f = frames();
    clientService::TCPServerEvent event;
    for (auto _ : state) {
        for (const auto& [offset, length] : f.bodies) {
            benchmark::DoNotOptimize(event.ParseFromArray(f.stream.constData() + offset, length));
        }
        benchmark::DoNotOptimize(event);
    }
    state.SetItemsProcessed(state.iterations() * frameCount);
}

BENCHMARK(BM_unserializeMsg);
BENCHMARK(BM_bareParseFromArray);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::run(argc, argv, [](const benchratio::Times& times) {
        return std::vector<benchratio::Ratio> { benchratio::atLeast(
            "speed BM_unserializeMsg / BM_bareParseFromArray",
            benchratio::quotient(times.seconds("BM_bareParseFromArray"), times.seconds("BM_unserializeMsg")),
            0.8) };
    });
}

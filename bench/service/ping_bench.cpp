// PingRPC (request id, deadline, a new stub, the status and reply checks) against the bare
// generated stub, both on one loopback TLS channel to the in-process local platform. Prints the
// ratio of the medians; the goal is at most 1.10.

#include <cstdlib>
#include <map>
#include <vector>

#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>

#include "local_platform.h"
#include "ratio_reporter.h"
#include "service/grpc_channel.h"
#include "service/grpc_helpers_common.h"
#include "test_certificates.h"

namespace {

struct Loopback {
    Loopback()
        : platform(localplatform::demoScenario())
    {
        for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy" }) {
            unsetenv(name);
        }
        std::string cert, key, ca, error;
        localplatform::readFile(testcerts::serverCertificatePath, &cert);
        localplatform::readFile(testcerts::serverKeyPath, &key);
        localplatform::readFile(testcerts::caCertificatePath, &ca);
        if (!platform.start(0, cert, key, &error)) {
            std::abort();
        }
        channel = createGrpcChannel(QStringLiteral("127.0.0.1"), static_cast<quint16>(platform.port()), ca);
    }

    localplatform::LocalPlatform platform;
    GrpcSharedChannel channel;
};

Loopback& loopback()
{
    static Loopback* instance = new Loopback;
    return *instance;
}

void BM_PingRPC(benchmark::State& state)
{
    const auto& channel = loopback().channel;
    for (auto _ : state) {
        clientService::PingRPC ping(channel);
        benchmark::DoNotOptimize(ping.reply);
    }
}
BENCHMARK(BM_PingRPC)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_BarePing(benchmark::State& state)
{
    const auto stub = clientService::clientService::NewStub(loopback().channel);
    for (auto _ : state) {
        grpc::ClientContext context;
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(2));
        clientService::PingRequest request;
        clientService::PingReply reply;
        benchmark::DoNotOptimize(stub->Ping(&context, request, &reply));
    }
}
BENCHMARK(BM_BarePing)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Repetitions of the two interleaved at random, so that a load change on the machine hits
    // both alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    (void)loopback(); // connect once before timing
    clientService::PingRPC warmUp(loopback().channel);
    return benchratio::run(static_cast<int>(args.size()), args.data(),
        benchratio::timeRatios({ { "BM_PingRPC/repeats:9", "BM_BarePing/repeats:9", 1.10, "(medians)" } }));
}

#include "startup/third_party_lib_initializer.h"

#include <atomic>
#include <cstdio>

#include <grpc/grpc.h>
#include <grpc/support/log.h>

#include "core/flog.h"

namespace {

// gRPC has no way to take a log function back, so the bridge stays installed and only forwards
// while an initializer lives; outside that window entries go to standard error as gRPC's would.
std::atomic<int> liveInitializers { 0 };

void writeToStandardError(const gpr_log_func_args& entry)
{
    std::fprintf(stderr, "%s %s:%d] %s\n", gpr_log_severity_string(entry.severity),
        entry.file ? entry.file : "", entry.line, entry.message ? entry.message : "");
}

// Turns gRPC's log entries into records of our log.
struct GRPCLogSink {
    static void Send(gpr_log_func_args* entry);
};

void GRPCLogSink::Send(gpr_log_func_args* entry)
{
    if (!entry)
        return;
    if (liveInitializers.load() == 0) {
        writeToStandardError(*entry);
        return;
    }
    flog::level level = flog::info_level;
    switch (entry->severity) {
    case GPR_LOG_SEVERITY_INFO:
        level = flog::info_level;
        break;
    case GPR_LOG_SEVERITY_ERROR:
        level = flog::warning_level;
        break;
    default:
        return;
    }
    FLOG_LOG(level) << "grpc library" << flog::field("grpc_msg", entry->message ? entry->message : "")
                    << flog::field("grpc_file", entry->file ? entry->file : "")
                    << flog::field("grpc_line", entry->line);
}

} // namespace

ThirdPartyLibInitializer::ThirdPartyLibInitializer()
{
    grpc_init();
    ++liveInitializers;
    // grpc_init reads GRPC_VERBOSITY; ours lets INFO through so the bridge sees it.
    gpr_set_log_verbosity(GPR_LOG_SEVERITY_INFO);
    gpr_set_log_function(&GRPCLogSink::Send);
}

ThirdPartyLibInitializer::~ThirdPartyLibInitializer()
{
    --liveInitializers;
    grpc_shutdown();
}

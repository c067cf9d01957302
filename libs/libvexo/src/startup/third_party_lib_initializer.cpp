#include "startup/third_party_lib_initializer.h"

#include <atomic>
#include <cstdlib>

#include <strings.h>

#include <grpc/grpc.h>
#include <grpc/support/log.h>

#include "core/flog.h"
#include "protolog/flog_protobuf.h"

namespace {

// The bridge forwards while an initializer lives; when the last one ends, gRPC's own logger
// (gpr_set_log_function(nullptr) restores it) and its own verbosity come back.
std::atomic<int> liveInitializers { 0 };

// The verbosity gRPC takes from GRPC_VERBOSITY (its default: errors only).
gpr_log_severity verbosityOfTheEnvironment()
{
    const char* text = std::getenv("GRPC_VERBOSITY");
    if (text && strcasecmp(text, "DEBUG") == 0)
        return GPR_LOG_SEVERITY_DEBUG;
    if (text && strcasecmp(text, "INFO") == 0)
        return GPR_LOG_SEVERITY_INFO;
    return GPR_LOG_SEVERITY_ERROR;
}

// Turns gRPC's log entries into records of our log.
struct GRPCLogSink {
    static void Send(gpr_log_func_args* entry);
};

void GRPCLogSink::Send(gpr_log_func_args* entry)
{
    if (!entry)
        return;
    if (liveInitializers.load() == 0)
        return; // an entry racing with the last initializer's end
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
    flog::installProtobufLogHandler();
    grpc_init();
    ++liveInitializers;
    // grpc_init reads GRPC_VERBOSITY; ours lets INFO through so the bridge sees it.
    gpr_set_log_verbosity(GPR_LOG_SEVERITY_INFO);
    gpr_set_log_function(&GRPCLogSink::Send);
}

ThirdPartyLibInitializer::~ThirdPartyLibInitializer()
{
    if (--liveInitializers == 0) {
        gpr_set_log_function(nullptr);
        gpr_set_log_verbosity(verbosityOfTheEnvironment());
    }
    grpc_shutdown();
}

#pragma once

// Starts gRPC and routes its log entries into the client's log for as long as the object lives.
// The application core holds one as its first member, so it is the last to go.
//
// gRPC 1.51 logs through its gpr log function: INFO entries become info records and ERROR entries
// warning records, both with the message "grpc library"; DEBUG entries are dropped. Abseil's own
// log messages (this Abseil has no log sinks) are not bridged. A failed gRPC assertion arrives as
// an ERROR entry just before gRPC aborts the process.
//
// libprotobuf's log messages go to the log too (flog::installProtobufLogHandler): installed by the
// first initializer and kept for the rest of the process.

class ThirdPartyLibInitializer {
public:
    ThirdPartyLibInitializer();
    ~ThirdPartyLibInitializer();

    ThirdPartyLibInitializer(const ThirdPartyLibInitializer&) = delete;
    ThirdPartyLibInitializer& operator=(const ThirdPartyLibInitializer&) = delete;
};

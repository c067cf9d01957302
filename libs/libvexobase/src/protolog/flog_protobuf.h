#pragma once

// Routes libprotobuf's own log messages (for example "String field ... contains invalid UTF-8",
// written once per bad message) into the structured log instead of standard error: one record
// per message with the field category=protobuf. The number of such messages is up to whoever
// sends the bytes, so the records are rate-limited: at most `protobufLogBurst` per
// `protobufLogWindow`; the ones beyond are counted, and the next record written carries their
// number in the field "suppressed".
//
// Linked by the client and by the local servers; needs only the logging core and libprotobuf.

#include <chrono>
#include <functional>

namespace flog {

constexpr int protobufLogBurst = 10;
constexpr std::chrono::seconds protobufLogWindow { 60 };

// Installs the handler for the rest of the process; a second call changes nothing. libprotobuf
// reads its handler without synchronisation: call it at start-up, before other threads parse.
void installProtobufLogHandler();

// Test seam: the clock the rate limit reads (empty: the steady clock). Also starts the limit anew.
void setProtobufLogClock(std::function<std::chrono::steady_clock::time_point()> clock);

} // namespace flog

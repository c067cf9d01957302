#pragma once

#include "core/flog.h"

namespace common {
class AccessInfo;
}

// Adds the request id ("reqID") and, for a non-empty access token, its length in bytes
// ("tokenSize") to a log record. The token itself never reaches the log.
flog::record& logAccessInfoFields(flog::record& record, const common::AccessInfo& accessInfo);

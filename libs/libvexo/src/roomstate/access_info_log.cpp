/*
 * Appends fields to the caller's record and returns that same record, so that the call can be part
 * of a longer logging chain.
 */
#include "roomstate/access_info_log.h"

#include "common/accessInfo.pb.h"

flog::record& logAccessInfoFields(flog::record& record, const common::AccessInfo& accessInfo)
{
    record << flog::field("reqID", accessInfo.requestid());
    if (!accessInfo.accesstoken().empty()) {
        record << flog::field("tokenSize", accessInfo.accesstoken().size());
    }
    return record;
}

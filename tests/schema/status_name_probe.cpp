// A process that does nothing but log the name of status code 1002. The schema needs no set-up
// call: every file registered itself before main.

#include "common/replyInfo.pb.h"
#include "core/flog.h"

int main()
{
    flog::global_logger.add_stdout_hook();
    FLOG_INFO << common::ReplyStatusCode_Name(static_cast<common::ReplyStatusCode>(1002));
    return 0;
}

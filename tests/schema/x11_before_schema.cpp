// Xlib through the project's wrapper ahead of gRPC, the generated schema
// headers and Qt: every name that Xlib's macros would break has to compile and mean itself.

// First on purpose.
#include "base/x11_wrapper.h"

#include <QEvent>

#include <grpcpp/grpcpp.h>

#include "common/replyInfo.pb.h"
#include "meetingService/meeting.grpc.pb.h"
#include "transcriptionService/transcriptionService.grpc.pb.h"

#include "x11_probe.h"

std::string x11ProbeBeforeSchema()
{
    const grpc::Status grpcStatus(grpc::StatusCode::UNAVAILABLE, "down");
    const meetingService::Status meeting = meetingService::DENIED;
    transcriptionService::Status transcription;
    transcription.set_enabled(true);

    // Xlib stays usable under its typed names.
    const x11::Status xStatus = x11::Success;
    Display* (*openDisplay)(const char*) = &XOpenDisplay;
    const bool keyPressDiffers = static_cast<int>(QEvent::KeyPress) != x11::KeyPress;

    return grpcStatus.error_message() + "," + meetingService::Status_Name(meeting) + ","
        + (transcription.enabled() ? "enabled" : "disabled") + "," + std::to_string(xStatus) + ","
        + (openDisplay != nullptr ? "xlib" : "none") + "," + (keyPressDiffers ? "qt" : "same") + ","
        + std::to_string(x11::None);
}

#pragma once

// The control of stored log-ins: a refresh token that the platform takes as one it issued before,
// so a client can start with credentials stored by an earlier run (the platform keeps its tokens
// in memory only).
//
//   {"cmd":"refreshToken","token":T,"user":U[,"company":C]} -> {"ok":true}
//
// C defaults to the user's first company. Failures answer {"ok":false,"error":"..."}.

#include <QJsonObject>

namespace localplatform {

class PlatformState;

QJsonObject refreshTokenControl(PlatformState& state, const QJsonObject& request);

} // namespace localplatform

/*
 * Checks a control request's log-in fields and hands them to the platform state; both steps report
 * through one error string, which decides the JSON reply.
 */
#include "platform_credentials_control.h"

#include <string>

#include "platform_state.h"

namespace localplatform {

QJsonObject refreshTokenControl(PlatformState& state, const QJsonObject& request)
{
    std::string error;
    const QJsonValue token = request.value(QStringLiteral("token"));
    const QJsonValue user = request.value(QStringLiteral("user"));
    const QJsonValue company = request.value(QStringLiteral("company"));
    // A missing 'company' reads as undefined and goes on as an empty string; any other non-string,
    // null included, is refused instead of passing for empty.
    if (!token.isString() || !user.isString() || !(company.isUndefined() || company.isString())) {
        error = "refreshToken needs 'token' and 'user' (and an optional 'company') as strings";
    } else {
        state.addRefreshToken(token.toString().toStdString(), user.toString().toStdString(),
            company.toString().toStdString(), &error);
    }
    if (!error.empty()) {
        return QJsonObject { { QStringLiteral("ok"), false },
            { QStringLiteral("error"), QString::fromStdString(error) } };
    }
    return QJsonObject { { QStringLiteral("ok"), true } };
}

} // namespace localplatform

/*
 * Classifies error codes; isFatal() tests number ranges, so renumbering the enum changes its
 * answer.
 */
#include "service/service_error.h"

bool ServiceError::isFatal(Code code)
{
    const int value = static_cast<int>(code);
    return (value >= 1 && value <= 3) || (value >= 6 && value <= 12);
}

bool ServiceError::isAuthenticationError(Code code)
{
    return code == Code::AuthenticationFailed || code == Code::TokenOutdated;
}

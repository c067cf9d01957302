/*
 * Stamps each new record with the current second and prints records as one run of name=value
 * pairs, without quoting or escaping the values.
 */
#include "service/error_info.h"

#include <QDateTime>

ErrorInfo::ErrorInfo()
    : timestamp(QDateTime::currentSecsSinceEpoch())
{
}

std::ostream& operator<<(std::ostream& out, const ErrorInfo& info)
{
    return out << "ErrorInfo{timestamp=" << info.timestamp << ",service=" << info.service << ",method=" << info.method
               << ",endpoint=" << info.endpoint << ",endpointIP=" << info.endpointIP << ",status=" << info.status
               << ",requestId=" << info.requestId << ",error=" << info.error << "}";
}

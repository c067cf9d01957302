#pragma once

// One failure of a platform call (or of another peer, such as the media streams) as the error
// report sends it.

#include <cstdint>
#include <ostream>
#include <string>

#include <QMetaType>

struct ErrorInfo {
    ErrorInfo();

    std::int64_t timestamp; // whole seconds since 1970-01-01 UTC
    std::string service;
    std::string method;
    std::string endpoint;
    std::string endpointIP;
    std::string status;
    std::string requestId;
    std::string error;
};

// ErrorInfo{timestamp=...,service=...,...,error=...}, the fields as they are.
std::ostream& operator<<(std::ostream& out, const ErrorInfo& info);

Q_DECLARE_METATYPE(ErrorInfo)

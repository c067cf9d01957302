#pragma once

// Printed forms of network and multimedia values in log messages and fields.

#include "core/flog.h"

#include <QNetworkProxy>
#include <QVideoFrame>
#include <QVideoFrameFormat>

class QHostAddress;
class QSslError;
class QCameraFormat;

std::ostream& operator<<(std::ostream& out, const QHostAddress& value);
std::ostream& operator<<(std::ostream& out, const QSslError& value);
std::ostream& operator<<(std::ostream& out, QNetworkProxy::ProxyType value);
// Type, host, port and whether credentials are set; the credentials themselves never.
std::ostream& operator<<(std::ostream& out, const QNetworkProxy& value);
std::ostream& operator<<(std::ostream& out, QNetworkProxy::Capabilities value);
std::ostream& operator<<(std::ostream& out, const QCameraFormat& value);
std::ostream& operator<<(std::ostream& out, const QVideoFrame& value);
std::ostream& operator<<(std::ostream& out, QVideoFrameFormat::PixelFormat value);
std::ostream& operator<<(std::ostream& out, QVideoFrame::HandleType value);

#pragma once

// The form in which signals and slots carry a gRPC channel: a shared pointer, null for "no
// channel". Every holder keeps its own copy; the channel goes with the last one.

#include <memory>

#include <QMetaType>

namespace grpc {
class Channel;
}

using GrpcSharedChannel = std::shared_ptr<grpc::Channel>;

Q_DECLARE_METATYPE(GrpcSharedChannel)

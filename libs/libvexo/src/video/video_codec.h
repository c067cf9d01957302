#pragma once

// The codec of an encoded video frame, shared by the encoders, the decoders and QML.

#include <QMetaType>
#include <QObject>
#include <QtGlobal>

namespace VideoCodec {
Q_NAMESPACE

enum Type : quint8 {
    None = 0,
    VP8 = 1,
    VP9 = 2,
    Invalid = 255,
};
Q_ENUM_NS(Type)

// The enumerator name ("VP8"), or "invalid" for a value that has none.
const char* name(Type type);

} // namespace VideoCodec

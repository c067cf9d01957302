/*
 * Reads codec names from Qt's enum metadata, so a new enumerator needs no edit here.
 */
#include "video/video_codec.h"

#include <QMetaEnum>

namespace VideoCodec {

const char* name(Type type)
{
    const char* key = QMetaEnum::fromType<Type>().valueToKey(static_cast<int>(type));
    return key ? key : "invalid";
}

} // namespace VideoCodec

#pragma once

// The self participant's audio encoder as the stream manager announces it. The Opus encoder is
// not part of this library yet, so the pointer travels as an opaque meta-type; once the encoder
// class is here, this header includes it instead.

#include <QMetaType>

class AudioEncoder;
Q_DECLARE_OPAQUE_POINTER(AudioEncoder*)

#pragma once

// One block of uncompressed audio, passed by value between the audio objects (and through
// queued connections: registered as the meta type "AudioData"). The samples are implicitly
// shared: a copy shares the buffer until one side writes.

#include <QList>
#include <QMetaType>

struct AudioData {
    QList<float> samples; // interleaved by frame, full scale +-1.0
    int sampleRate = 48000;
    int numChannels = 1;
    bool silent = false;

    int frames() const { return numChannels < 1 ? 0 : static_cast<int>(samples.size()) / numChannels; }
    // The samples in the wanted channel layout: the own list for the same count, mono doubled,
    // stereo averaged, zeros for any other pair.
    QList<float> remixed(int targetChannels) const;
};

Q_DECLARE_METATYPE(AudioData)

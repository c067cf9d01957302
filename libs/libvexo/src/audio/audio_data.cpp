/*
 * Converts an interleaved block between mono and stereo, and hands back its own shared list when
 * the channel count already matches.
 */
#include "audio/audio_data.h"

QList<float> AudioData::remixed(int targetChannels) const
{
    if (targetChannels == numChannels) {
        return samples;
    }
    const int n = frames();
    if (numChannels == 1 && targetChannels == 2) {
        QList<float> out(static_cast<qsizetype>(n) * 2);
        for (int i = 0; i < n; ++i) {
            out[2 * i] = samples[i];
            out[2 * i + 1] = samples[i];
        }
        return out;
    }
    if (numChannels == 2 && targetChannels == 1) {
        QList<float> out(n);
        for (int i = 0; i < n; ++i) {
            out[i] = (samples[2 * i] + samples[2 * i + 1]) * 0.5f;
        }
        return out;
    }
    // The frame count is kept, so 10 frames asked for in 6 channels give 60 zeros; a target below
    // one gives an empty list.
    return QList<float>(static_cast<qsizetype>(n) * (targetChannels > 0 ? targetChannels : 0), 0.0f);
}

#pragma once

// Turns the processed microphone stream into the audio upstream's payloads: the capture time in
// milliseconds as a varint, then one 20 ms Opus packet. Packets that are already Opus pass
// through rawOpusDataIn with only the time stamp added.

#include <atomic>
#include <cstdint>

#include <QByteArray>

#include "audio/audio_source.h"

class QTimer;
struct OpusEncoder;

class AudioEncoder : public AudioSink {
    Q_OBJECT
public:
    static constexpr int frameSamples = 960;
    static constexpr int maxPacketBytes = 8192;
    static constexpr int activityHoldMs = 250;

    explicit AudioEncoder(int numChannels, QObject* parent = nullptr);
    ~AudioEncoder() override;

    int numChannels() const override { return _numChannels; }
    bool enabled() const { return _enabled; }
    bool audioActive() const { return _audioActive; }

signals:
    void audioDataOut(QByteArray data);
    void audioActivityChanged(bool active);

public slots:
    void setEnabled(bool enabled);
    void audioDataIn(AudioData audioData) override;
    void rawOpusDataIn(QByteArray data);
    void setNumChannels(int numChannels);

private:
    int writeTime();

    QByteArray _packet;
    int _numChannels = 0;
    bool _enabled = false;
    bool _audioActive = false;
    bool _dtxPacketSent = false;
    QTimer* _activityTimer;
    OpusEncoder* _encoder = nullptr;
    std::atomic<std::uint64_t> _sampleCounter { 0 };
};

// The Opus frame-size code of a duration in milliseconds; throws std::range_error for others.
int opusFrameDurationCode(int milliseconds);

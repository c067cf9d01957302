#pragma once

// Two sources that replay a file as if it were live input. AudioFileSource decodes a sound file
// through the engine and emits it in 960-frame blocks every 20 ms, like a microphone, until the
// file ends. OpusFileSource reads an Ogg Opus file and emits its raw Opus packets at their
// real-time pace (five per timer firing), starting again at the first audio page after the end;
// its signal fits AudioEncoder::rawOpusDataIn.

#include <cstdint>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTimer>

#include "audio/audio_source.h"
#include "audioengine/engine.h"

class AudioFileSource : public AudioSource {
    Q_OBJECT
public:
    static constexpr int frameSamples = 960;
    static constexpr int frameIntervalMs = 20;

    // Throws flog::exception "failed to open file" (field `filename`) when the file cannot be
    // read, and "failed to BASS_MusicLoad" when it does not decode.
    explicit AudioFileSource(const QString& path, QObject* parent = nullptr);
    ~AudioFileSource() override;

    int numChannels() const override { return _numChannels; }
    bool isRunning() const { return _frameTimer.isActive(); }

signals:
    void streamFinished();

private slots:
    void onNextAudioFrame();

private:
    audioengine::Handle _stream = 0;
    QList<float> _frame;
    QTimer _frameTimer;
    int _numChannels = 1;
    // The engine decodes files without any device, so this source never opens one itself.
    bool _ownsNoSoundDevice = false;
};

class OpusFileSource : public QObject {
    Q_OBJECT
public:
    static constexpr int packetsPerFrame = 5;
    static constexpr int firstIntervalMs = 100;
    static constexpr int pageHeaderSize = 27;

    // Throws flog::exception "failed to open file" (field `filename`) when the file cannot be
    // opened. Reading starts, and starts again after the end, at the page that follows the
    // OpusTags header; a file without those headers is read from its start.
    explicit OpusFileSource(const QString& path, QObject* parent = nullptr);

    qint64 loopPosition() const { return _loopPosition; }
    // The play time of the packets of the last firing, in milliseconds: the timer's interval.
    int frameIntervalMs() const { return _intervalMs; }

signals:
    void rawOpusDataOut(QByteArray data);
    void streamFinished();

private slots:
    void onNextAudioFrame();

private:
    std::uint8_t nextLacingValue();
    QByteArray nextPacket();
    // One packet; throws flog::exception on a short or invalid page.
    QByteArray readPacket();
    void findLoopPosition();

    QTimer _frameTimer;
    QFile _file;
    QByteArray _segmentTable;
    qint64 _loopPosition = 0;
    int _intervalMs = firstIntervalMs;
};

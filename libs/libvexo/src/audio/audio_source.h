#pragma once

#include <QObject>

#include "audio/audio_data.h"

// A producer of audio blocks.
class AudioSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual int numChannels() const = 0;

signals:
    void audioDataOut(AudioData audioData);
};

// A consumer of audio blocks.
class AudioSink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual int numChannels() const = 0;

public slots:
    virtual void audioDataIn(AudioData audioData) = 0;
};

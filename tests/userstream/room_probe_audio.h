#pragma once

// The audio half of room_probe: the device manager with both devices open, push-to-talk and
// sending on and the audio upstream enabled, as the client's user interface does it; optionally
// an Ogg Opus file in place of the microphone's packets and a system sound share. Once a second
// it prints one line with the devices' states and, for every participant, the jitter-buffer
// depth, the frames played, concealed and lost in that second, and whether they are talking.
//
//   --audio IN,OUT            device ids or names, or "default"
//   --vad-modes N             the voice-activity detector flags (0 = none)
//   --noise-reduction on|off
//   --aec on|off
//   --audio-file F.opus       the file's packets go upstream instead of the microphone's
//   --share-audio all|PID     the sound of every other application, or of one process tree

#include <map>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class AudioDecoder;
class AudioDevice;
class AudioDeviceManager;
class AudioDeviceModel;
class AudioEncoder;
class OpusFileSource;
class ShutdownRegistry;
class StreamManager;
class SystemAudioCapturePulse;
class UserModel;

struct ProbeAudioOptions {
    bool enabled = false;
    QString input;
    QString output;
    int vadModes = -1; // -1: the engine's own
    int noiseReduction = -1; // -1 unchanged, else 0 or 1
    int aec = -1;
    QString file;
    bool shareAll = false;
    qint64 sharePid = 0;
};

// Whether `option` is one of the audio options; with `value` it is parsed into `options`, and
// false with `problem` set when the value is wrong.
bool isProbeAudioOption(const QString& option);
bool parseProbeAudioOption(
    const QString& option, const QString& value, ProbeAudioOptions* options, QString* problem);
// What the audio options need of each other; false with `problem` set.
bool checkProbeAudioOptions(const ProbeAudioOptions& options, QString* problem);

class ProbeAudio : public QObject {
public:
    // Builds the device manager (before the streams exist, as the client does); `connectStreams`
    // then wires it to the stream manager and the participants.
    ProbeAudio(const ProbeAudioOptions& options, ShutdownRegistry* registry, QObject* parent = nullptr);
    ~ProbeAudio() override;

    void connectStreams(StreamManager* streams, UserModel* users);

private:
    struct Counts {
        int played = 0;
        int concealed = 0;
        int lost = 0;
        int lostRun = 0;
    };

    void chooseDevices();
    AudioDevice* resolve(AudioDeviceModel* model, const QString& wanted) const;
    void onEncoder(AudioEncoder* encoder);
    void attachDecoders();
    void onTick(const QString& userId, bool lost);
    void startShare();
    void printLine();

    ProbeAudioOptions _options;
    AudioDeviceManager* _manager = nullptr;
    StreamManager* _streams = nullptr;
    UserModel* _users = nullptr;
    OpusFileSource* _file = nullptr;
    SystemAudioCapturePulse* _share = nullptr;
    QPointer<AudioEncoder> _encoder;
    struct Listened {
        QPointer<AudioDecoder> decoder;
        Counts counts;
    };
    std::map<QString, Listened> _listened; // by participant id
    QTimer _lineTimer;
    QTimer _deviceTimer;
    bool _inputChosen = false;
    bool _outputChosen = false;
};

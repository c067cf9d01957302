#pragma once

// room_probe's media: what it sends (counter payloads at 50 a second as audio, the flag generator
// through VP8 encoders as face and screen video, wired to the upstream handlers and the vandrel
// upstreams as the interface wires them) and what it prints once a second for every downstream it
// receives:
//
//   {"downstream":{"user":ID,"kind":"audio"|"face"|"screen","transport":"media"|"vandrel",
//                  "frames":N,"bytes":N,"pattern":"ok"|"bad"|"none"}}
//   {"upstreams":{"audio":STATE,"face":STATE,"screen":STATE,"faceVandrel":STATUS,...},
//    "bitrates":{"face":N,"screen":N},"camera":{"target":N,"allowed":N,"saturated":BOOL}}
//
// The face encoder follows the camera's bandwidth chain as the interface builds it: the profile's
// target step for the saving mode and the participant count, limited by what the bandwidth meter
// allows on the vandrel upstream ("camera": the target's bitrate, the meter's choice).
//
// frames and bytes count since the downstream appeared (bytes of media-service video are not
// seen here: 0); "pattern" says whether every audio payload was a counter one higher than the
// last, or whether the newest decoded picture shows the flag's bands (±12).

#include <map>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

class BandwidthManager;
class ClientService;
class NetworkStream;
class RGBFlagGenerator;
class ShutdownRegistry;
class StreamManager;
class UserModel;
class UserMedia;
class VideoEncoder;
class VideoFrameSource;
class VideoThreadManager;

class ProbeMedia : public QObject {
public:
    struct Options {
        bool audio = false;
        bool face = false;
        bool screen = false;
        bool selfDownstreams = false;
    };
    // Parses "audio,face,screen" (any of them); false for another word.
    static bool parseSend(const QString& text, Options* options);

    ProbeMedia(Options options, StreamManager& streams, UserModel& users, ClientService& service,
        ShutdownRegistry& registry);
    ~ProbeMedia() override;

    // Stops sending: the encoders' thread ends only once they are off. Before the shutdown.
    void stop();
    // "quality USER low|medium|high" and "saving normal|reduced|minimum": false for anything else.
    bool command(const QString& verb, const QString& rest);

private:
    struct Camera;
    struct CameraChain;
    struct Received {
        QString user;
        QString kind;
        QString transport;
        qint64 frames = 0;
        qint64 bytes = 0;
        bool seen = false;
        bool bad = false;
        qint64 lastCounter = -1;
        QObject* context = nullptr; // connections to the current streams end with it
        QPointer<QObject> stream;
        QPointer<QObject> decoder;
    };

    void sendAudio();
    void updateHandlers();
    void report();
    void follow(UserMedia* media, const QString& user, const QString& kind);
    static bool showsFlag(const class QVideoFrame& picture);

    Options _options;
    StreamManager& _streams;
    UserModel& _users;
    ClientService& _service;
    std::unique_ptr<VideoThreadManager> _videoThreads;
    std::unique_ptr<BandwidthManager> _bandwidth;
    std::unique_ptr<Camera> _face;
    std::unique_ptr<CameraChain> _faceChain;
    std::unique_ptr<Camera> _screen;
    QPointer<NetworkStream> _audioUpstream;
    quint64 _counter = 0;
    QTimer _audioTimer;
    QTimer _reportTimer;
    std::map<UserMedia*, Received> _received;
    std::map<QString, int> _holds; // user -> 0 none, 1 medium, 2 high
};

#pragma once

// Keeps the audio and video media-server lists of the platform, asks for new ones when they are
// missing or too old, and hands out the server URL an upstream should use now. Main thread only.

#include <chrono>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include "media/stream_enums.h"
#include "roomstate/media_server_info.h"

struct MediaServerListSettings {
    std::chrono::milliseconds refreshInterval { 30000 }; // a missing list is requested (again) after this
    std::chrono::milliseconds maxListAge { 5000 }; // oldest lists a server is handed out from
};

class MediaServerListHandler : public QObject {
    Q_OBJECT

public:
    using Settings = MediaServerListSettings;

    explicit MediaServerListHandler(Settings settings = Settings(), QObject* parent = nullptr);

    void setEnabled(bool enabled);
    bool enabled() const { return _enabled; }
    bool requestPending() const { return _requestTime.isValid(); }
    const QList<MediaServerInfo>& audioServers() const { return _audioServers; }
    const QList<MediaServerInfo>& videoServers() const { return _videoServers; }
    bool refreshTimerActive() const { return _refreshTimer.isActive(); }

    // The server URL for Media::Audio, for any other type the video list's; empty when none can
    // be handed out now (the caller asks again on listsReceived).
    QUrl getBestServer(Media::Type type);

    // Whether lists of this age may still hand out a server: at most `maxAge`.
    static bool listAgeAllowsHandout(qint64 ageMs, std::chrono::milliseconds maxAge);

    // The moment the lists arrived; tests move it back to age them.
    void setReceiveTimeForTest(const QDateTime& time) { _receiveTime = time; }

public slots:
    void refreshLists();
    void setLists(QList<MediaServerInfo> audioServers, QList<MediaServerInfo> videoServers);

signals:
    void enabledChanged();
    void listsReceived();
    void requestLists();

private:
    void updateRefreshTimer();

    bool _enabled = false;
    QTimer _refreshTimer;
    QDateTime _requestTime;
    QDateTime _receiveTime;
    QList<MediaServerInfo> _audioServers;
    QList<MediaServerInfo> _videoServers;
    Settings _settings;
};

std::ostream& operator<<(std::ostream& out, const MediaServerListHandler& handler);

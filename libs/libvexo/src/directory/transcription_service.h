/*
 * Gathers room and user context, spoken-language settings and translation sets in one QObject.
 * Each slot takes a new value and the matching signal reports a change, while one timer paces the
 * polling. Platform access goes through the injected `_calls`, with checkPrerequisites() and
 * guardedCall() as shared helpers. The fields have no lock, so other threads must reach the slots
 * through queued connections.
 */
#pragma once

// Keeps the room's transcription and translation settings on "TranscriptionServiceThread": polls
// them from the platform and writes the user's changes, storing a value only once the platform has
// taken it.

#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "service/grpc_shared_channel.h"

#ifndef Q_MOC_RUN
#include "transcriptionService/transcriptionService.pb.h"
#endif

namespace transcriptionService {
// Forward declarations let the signatures below parse under moc, which skips the protobuf header.
class GetSettingsReply;
class LanguagesReply;
} // namespace transcriptionService

// The calls the service makes, each blocking on the service's thread; the defaults are the
// platform calls with 2 s deadlines. Tests replace them.
struct TranscriptionCalls {
    // Fills in the platform calls, so a test can default-construct this and overwrite only the
    // members it needs.
    TranscriptionCalls();

    std::function<transcriptionService::GetSettingsReply(
        const GrpcSharedChannel&, const QByteArray&, const QString&)>
        getSettings;
    std::function<transcriptionService::LanguagesReply(
        const GrpcSharedChannel&, const QByteArray&, const QString&)>
        languages;
    // This and the other setters return nothing, so a failure can reach the caller only as an
    // exception.
    std::function<void(const GrpcSharedChannel&, const QByteArray&, const QString&, bool)> setActive;
    std::function<void(const GrpcSharedChannel&, const QByteArray&, const QString&, bool)> setStatus;
    // Takes the complete set: adding "fr" to {"de"} means sending {"de", "fr"}.
    std::function<void(const GrpcSharedChannel&, const QByteArray&, const QString&, const QSet<QString>&)>
        setTranslation;
    // The flag and the language travel in one call, so changing one means supplying the other as
    // well.
    std::function<void(const GrpcSharedChannel&, const QByteArray&, const QString&, bool, const QString&)>
        setRoomSpokenLanguage;
    std::function<void(
        const GrpcSharedChannel&, const QByteArray&, const QString&, const QString&, const QString&)>
        setUserSpokenLanguage;
};

// The service's waits; tests shorten them.
struct TranscriptionIntervals {
    std::chrono::milliseconds debounce { 1000 };
    std::chrono::milliseconds disconnected { 5000 };
    std::chrono::milliseconds connected { 60000 };
};

class TranscriptionService : public QObject {
    Q_OBJECT

public:
    // Omitting `calls` runs the TranscriptionCalls constructor and so gives the platform calls,
    // not empty functions. Qt refuses to move an object that has a parent to another thread.
    explicit TranscriptionService(QObject* parent,
        TranscriptionIntervals intervals = TranscriptionIntervals(), TranscriptionCalls calls = {});
    ~TranscriptionService() override;

    // Test access.
    bool isRefreshTimerActive() const { return _refreshTimer.isActive(); }
    int refreshTimerInterval() const { return _refreshTimer.interval(); }

signals:
    void requestRefresh();
    // Like the next three signals it carries no value, and the class has no public getter for it,
    // so a receiver learns only that something changed.
    void channelChanged();
    void tokenChanged();
    void roomIdChanged();
    void selfUserIdChanged();
    void availableChanged(bool enabled);
    void activeChanged(bool active);
    void userSpokenLanguageOverrideAllowedChanged(bool userSpokenLanguageOverrideAllowed);
    void roomSpokenLanguageChanged(QString roomSpokenLanguage);
    void userSpokenLanguageChanged(QString userSpokenLanguage);
    void translationLanguagesChanged(QSet<QString> languages);
    void allTranslationLanguagesChanged(QSet<QString> languages);
    void transcriptionLanguagesChanged(QSet<QString> languages);
    void enabledChanged();

public slots:
    void setChannel(GrpcSharedChannel channel);
    void setToken(QByteArray token);
    void setRoomId(QString roomId);
    void setSelfUserId(QString selfUserId);
    void setActive(bool active);
    void setAvailable(bool available);
    void setTranslationLanguages(QSet<QString> languages);
    void addTranslationLanguage(QString language);
    void removeTranslationLanguage(QString language);
    void setUserSpokenLanguageOverrideAllowed(bool userSpokenLanguageOverrideAllowed);
    void setRoomSpokenLanguage(QString roomSpokenLanguage);
    void setUserSpokenLanguage(QString userSpokenLanguage);
    void setEnabled(bool enabled);
    void setLiveServiceConnected(bool connected);

private slots:
    void requestSettings();
    void clearAndRefreshTimer();

private:
    // The texts of one call's prerequisite refusals.
    struct Refusals {
        // Plain pointers that own nothing: the texts must outlive the check, as string literals
        // do.
        const char* noChannel;
        const char* noToken;
        const char* noRoom;
    };
    // The refusal texts cover channel, token and room only; a call that also needs the user id has
    // to check that separately.
    bool checkPrerequisites(const Refusals& refusals) const;
    // Runs one call; false (after a warning with `failure`) when it did not go through.
    template <typename Call> bool guardedCall(const char* failure, const Call& call);
    bool updateTranslationLanguages();
    void updateRefreshInterval();
    // QTimer counts in int milliseconds, so a wait must stay within 2147483647, about 24.8 days.
    void scheduleRefresh(qint64 ms);

    GrpcSharedChannel _channel;
    QByteArray _token;
    QString _roomId;
    QString _selfUserId;
    bool _active = false;
    bool _available = false;
    bool _overrideAllowed = false;
    bool _liveServiceConnected = false;
    bool _enabled = false;
    QString _roomSpokenLanguage;
    QString _userSpokenLanguage;
    QSet<QString> _transcriptionLanguages;
    QSet<QString> _translationLanguages;
    QSet<QString> _allTranslationLanguages;
    // Must be started and stopped on the thread it lives in; it follows the service to another
    // thread only as its child.
    QTimer _refreshTimer;
    // Empty is distinct from an interval of 0 ms.
    std::optional<qint64> _refreshInterval;
    TranscriptionIntervals _intervals;
    TranscriptionCalls _calls;
};

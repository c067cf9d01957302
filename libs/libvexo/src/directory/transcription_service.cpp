/*
 * Holds the room's transcription settings and keeps them in step with the platform through
 * synchronous calls. One timer drives the polling: a change of channel, token, user, room or
 * enabled state restarts it with a short debounce, and a fetch ends by arming it for the next
 * regular round. Setters make their call first and keep the new value only if it succeeds, while
 * translation languages are changed first and rolled back on failure. Signals go out when a value
 * changes or a translation update is accepted. State and timer have no lock, so the slots must run
 * on the service's thread.
 */
#include "directory/transcription_service.h"

#include <exception>

#include "core/flog.h"
#include "service/grpc_helpers_common.h"

namespace {

// Drops order and duplicates, so two replies listing the same languages differently compare equal
// and cause no signal: de, fr, de becomes the set of de and fr.
QSet<QString> setOf(const google::protobuf::RepeatedPtrField<std::string>& list)
{
    QSet<QString> result;
    for (const std::string& item : list) {
        result.insert(QString::fromStdString(item));
    }
    return result;
}

const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

} // namespace

// Binds each entry to its platform RPC. Constructing the RPC object makes the call, so the setters
// need nothing from the temporary, and the getters take only its reply. Failures surface as
// exceptions, which guardedCall turns into a log entry and false.
TranscriptionCalls::TranscriptionCalls()
{
    using namespace transcriptionService;
    getSettings = [](const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId) {
        return GetSettingsRPC(channel, token, roomId).reply;
    };
    languages = [](const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId) {
        return LanguagesRPC(channel, token, roomId).reply;
    };
    setActive = [](const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId,
                    bool value) { SetActiveRPC(channel, token, roomId, value); };
    setStatus = [](const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId,
                    bool value) { SetStatusRPC(channel, token, roomId, value); };
    setTranslation
        = [](const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId,
              const QSet<QString>& languages) { SetTranslationRPC(channel, token, roomId, languages); };
    // One call carries both the room's language and the override permission, so a caller changing
    // one must send the current value of the other.
    setRoomSpokenLanguage = [](const GrpcSharedChannel& channel, const QByteArray& token,
                                const QString& roomId, bool allowOverride, const QString& language) {
        SetRoomSpokenLanguageRPC(channel, token, roomId, allowOverride, language);
    };
    setUserSpokenLanguage = [](const GrpcSharedChannel& channel, const QByteArray& token,
                                const QString& roomId, const QString& userId, const QString& language) {
        SetUserSpokenLanguageRPC(channel, token, roomId, userId, language);
    };
}

// The timer is made a child of the service because moving an object to another thread takes only
// its children along; a timer left behind could not be started from the service's slots.
TranscriptionService::TranscriptionService(
    QObject* parent, TranscriptionIntervals intervals, TranscriptionCalls calls)
    : QObject(parent)
    , _refreshTimer(this)
    , _intervals(intervals)
    , _calls(std::move(calls))
{
    connect(this, &TranscriptionService::requestRefresh, this, [this] { scheduleRefresh(0); });
    // Restarting the timer on each change merges a burst into one fetch. With a debounce of 1000
    // ms, a channel at 0 ms and a token at 300 ms lead to a single fetch at 1300 ms, given that
    // the other inputs are present.
    for (auto signal : { &TranscriptionService::channelChanged, &TranscriptionService::tokenChanged,
             &TranscriptionService::selfUserIdChanged, &TranscriptionService::enabledChanged }) {
        connect(this, signal, this, [this] { scheduleRefresh(_intervals.debounce.count()); });
    }
    // A new room needs more than a restart: values of the previous room are cleared first.
    connect(this, &TranscriptionService::roomIdChanged, this, &TranscriptionService::clearAndRefreshTimer);
    connect(&_refreshTimer, &QTimer::timeout, this, &TranscriptionService::requestSettings);
}

TranscriptionService::~TranscriptionService()
{
    FLOG_DEBUG << "transcription service destroyed";
}

void TranscriptionService::setChannel(GrpcSharedChannel channel)
{
    // An unchanged channel must not emit, or it would restart the timer and move the next regular
    // fetch.
    if (channel == _channel) {
        return;
    }
    FLOG_INFO << "new grpc channel received"
              << flog::field("channelPtr", flog::detail::rawPointer(channel.get()));
    // Moved only after the log line has read the pointer, since the parameter is empty afterwards.
    _channel = std::move(channel);
    emit channelChanged();
}

void TranscriptionService::setToken(QByteArray token)
{
    if (token != _token) {
        _token = token;
        emit tokenChanged();
    }
}

void TranscriptionService::setRoomId(QString roomId)
{
    if (roomId != _roomId) {
        _roomId = roomId;
        emit roomIdChanged();
    }
}

void TranscriptionService::setSelfUserId(QString selfUserId)
{
    if (selfUserId != _selfUserId) {
        _selfUserId = selfUserId;
        emit selfUserIdChanged();
    }
}

// Turning the service off also goes through enabledChanged: scheduleRefresh then finds _enabled
// false and stops the timer.
void TranscriptionService::setEnabled(bool enabled)
{
    if (enabled != _enabled) {
        _enabled = enabled;
        emit enabledChanged();
    }
}

void TranscriptionService::setLiveServiceConnected(bool connected)
{
    if (connected == _liveServiceConnected) {
        return;
    }
    _liveServiceConnected = connected;
    // Must come before the refresh request. It arms the timer with the full interval, and the
    // request then replaces that with 0 ms; in reverse order the immediate fetch would be put off
    // by a whole interval.
    updateRefreshInterval();
    if (connected) {
        emit requestRefresh();
    }
}

// Reports only the first gap, in the order channel, token, room: with neither channel nor token,
// just the noChannel text is logged. The caller supplies the texts so the log names the refused
// operation.
bool TranscriptionService::checkPrerequisites(const Refusals& refusals) const
{
    const char* refusal = !_channel ? refusals.noChannel
        : _token.isEmpty()          ? refusals.noToken
        : _roomId.isEmpty()         ? refusals.noRoom
                                    : nullptr;
    if (refusal) {
        FLOG_ERROR << refusal << flog::objField(this);
    }
    return refusal == nullptr;
}

// Returns true only if `call` ran to its end. State that `call` changed before throwing is kept,
// so setters assign their field after this returns true rather than inside it.
template <typename Call> bool TranscriptionService::guardedCall(const char* failure, const Call& call)
{
    try {
        call();
        return true;
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << failure << flog::objField(this) << e;
    } catch (const GRPCException& e) {
        FLOG_WARNING << failure << flog::objField(this) << e;
    } catch (const std::exception& e) {
        FLOG_ERROR << failure << flog::objField(this) << flog::field("error", e.what());
    }
    return false;
}

// Fetches the settings, then the language lists, and emits a signal for each value that differs
// from the one held. Runs on the timer's timeout and directly from setAvailable.
void TranscriptionService::requestSettings()
{
    if (!_enabled) {
        FLOG_ERROR << "aborting request settings call due to service is not enabled" << flog::objField(this);
        return;
    }
    if (!checkPrerequisites({ "aborting request settings call due to channel is nullptr",
            "aborting request settings call due to token is empty",
            "aborting request settings call due to room id is empty" })) {
        return;
    }
    // Stores before emitting, so a slot that reads the service sees the new value, and stays
    // silent when nothing changed.
    auto take = [](auto& held, const auto& value, auto emitter) {
        if (held != value) {
            held = value;
            emitter(value);
        }
    };
    const bool settingsDone = guardedCall("exception on transcription settings", [&] {
        FLOG_DEBUG << "fetching transcription settings" << flog::objField(this);
        const transcriptionService::GetSettingsReply reply = _calls.getSettings(_channel, _token, _roomId);
        // The reply's `enabled` is the room's availability; _enabled is a separate local switch
        // that decides whether this service polls at all.
        take(_available, reply.enabled(), [this](bool v) { emit availableChanged(v); });
        take(_active, reply.active(), [this](bool v) { emit activeChanged(v); });
        take(_roomSpokenLanguage, QString::fromStdString(reply.spokenlanguage().default_()),
            [this](const QString& v) { emit roomSpokenLanguageChanged(v); });
        take(_overrideAllowed, reply.spokenlanguage().allowuseroverride(),
            [this](bool v) { emit userSpokenLanguageOverrideAllowedChanged(v); });
        // Uses the permission just taken from this reply. The user's own entry wins over the
        // room's default: with default en and an entry de the result is de, without an entry it is
        // en. While overrides are not allowed, the held user language is left alone.
        if (_overrideAllowed) {
            QString candidate = QString::fromStdString(reply.spokenlanguage().default_());
            const auto own = reply.usersettings().find(_selfUserId.toStdString());
            if (own != reply.usersettings().end()) {
                candidate = QString::fromStdString(own->second.spokenlanguage());
            }
            take(_userSpokenLanguage, candidate,
                [this](const QString& v) { emit userSpokenLanguageChanged(v); });
        }
        take(_translationLanguages, setOf(reply.languages()),
            [this](const QSet<QString>& v) { emit translationLanguagesChanged(v); });
    });
    // Skipped after a failed settings call, because the choice of translations below depends on
    // the room language taken from that reply. A failure here keeps the settings already stored.
    if (settingsDone) {
        guardedCall("exception on transcription settings", [&] {
            FLOG_DEBUG << "fetching transcription languages" << flog::objField(this);
            const transcriptionService::LanguagesReply reply = _calls.languages(_channel, _token, _roomId);
            take(_transcriptionLanguages, setOf(reply.transcription()),
                [this](const QSet<QString>& v) { emit transcriptionLanguagesChanged(v); });
            // Without an entry for the room's language the smallest key serves, so the choice does
            // not depend on the map's hashing.
            QSet<QString> all;
            const auto& translations = reply.translations();
            auto entry = translations.find(_roomSpokenLanguage.toStdString());
            if (entry == translations.end()) {
                // The first pass takes whichever entry comes first, and later ones replace it only
                // if their key is smaller: with fr and de as keys, de is chosen. `entry` stays at
                // the end only when the map is empty.
                for (auto it = translations.begin(); it != translations.end(); ++it) {
                    if (entry == translations.end() || it->first < entry->first) {
                        entry = it;
                    }
                }
            }
            if (entry != translations.end()) {
                all = setOf(entry->second.languages());
            }
            // With no translations at all this hands on an empty set, which clears a list reported
            // earlier.
            take(_allTranslationLanguages, all,
                [this](const QSet<QString>& v) { emit allTranslationLanguagesChanged(v); });
        });
    }
    // Sets the interval on the first round, when no connection change has done so yet.
    if (!_liveServiceConnected) {
        updateRefreshInterval();
    }
    // Reached after failed calls too, so they are retried after the regular wait. QTimer repeats
    // by default, so without this restart a timer started with 0 ms would fire again on every turn
    // of the event loop.
    scheduleRefresh(_refreshInterval.value_or(_intervals.disconnected.count()));
}

void TranscriptionService::setActive(bool active)
{
    // Equality is tested first, so repeating the current value neither makes a call nor logs a
    // refusal.
    if (active == _active
        || !checkPrerequisites({ "aborting set active call due to channel is nullptr",
            "aborting set active call due to token is empty",
            "aborting set active call due to room id is empty" })) {
        return;
    }
    if (guardedCall("exception on transcription set active call",
            [&] { _calls.setActive(_channel, _token, _roomId, active); })) {
        // Changed only after the call succeeded; on failure the old value stays, no signal goes
        // out, and the same request can be repeated.
        _active = active;
        emit activeChanged(active);
    }
}

void TranscriptionService::setAvailable(bool available)
{
    if (available == _available
        || !checkPrerequisites({ "aborting setAvailable call due to channel is nullptr",
            "aborting setAvailable call due to token is empty",
            "aborting setAvailable call due to room id is empty" })) {
        return;
    }
    if (guardedCall("exception on transcription setAvailable call",
            [&] { _calls.setStatus(_channel, _token, _roomId, available); })) {
        _available = available;
        emit availableChanged(available);
        // Fetches straight away instead of waiting for the timer. _available is already set, so
        // the fetch reports it again only if the platform answers with a different value.
        requestSettings();
    }
}

void TranscriptionService::setRoomSpokenLanguage(QString roomSpokenLanguage)
{
    if (roomSpokenLanguage == _roomSpokenLanguage
        || !checkPrerequisites({ "aborting room spoken call due to channel is nullptr",
            "aborting set room spoken language call due to token is empty",
            "aborting set room spoken language call due to room id is empty" })) {
        return;
    }
    if (guardedCall("exception on transcription set room spoken language call", [&] {
            // Sends the current override permission along, because the call writes both and the
            // permission should stay as it is.
            _calls.setRoomSpokenLanguage(_channel, _token, _roomId, _overrideAllowed, roomSpokenLanguage);
        })) {
        _roomSpokenLanguage = roomSpokenLanguage;
        emit roomSpokenLanguageChanged(roomSpokenLanguage);
    }
}

void TranscriptionService::setUserSpokenLanguageOverrideAllowed(bool allowed)
{
    if (allowed == _overrideAllowed
        || !checkPrerequisites({ "aborting user spoken language call due to channel is nullptr",
            "aborting set user spoken language override call due to token is empty",
            "aborting set user spoken language override call due to room id is empty" })) {
        return;
    }
    // The permission shares its call with the room language, so sending it now would also write an
    // empty language.
    if (_roomSpokenLanguage.isEmpty()) {
        FLOG_ERROR << "aborting set user spoken language override call due to room spoken language is empty"
                   << flog::objField(this);
        return;
    }
    if (guardedCall("exception on transcription set user spoken language override call",
            [&] { _calls.setRoomSpokenLanguage(_channel, _token, _roomId, allowed, _roomSpokenLanguage); })) {
        _overrideAllowed = allowed;
        emit userSpokenLanguageOverrideAllowedChanged(allowed);
    }
}

void TranscriptionService::setUserSpokenLanguage(QString userSpokenLanguage)
{
    if (userSpokenLanguage == _userSpokenLanguage
        || !checkPrerequisites({ "aborting setUserSpokenLanguage call due to channel is nullptr",
            "aborting setUserSpokenLanguage call due to token is empty",
            "aborting setUserSpokenLanguage call due to room id is empty" })) {
        return;
    }
    // The setting is stored per user, so it cannot be sent without the user's id; the shared
    // prerequisites do not cover this.
    if (_selfUserId.isEmpty()) {
        FLOG_ERROR << "aborting setUserSpokenLanguage call due to user id is empty" << flog::objField(this);
        return;
    }
    if (guardedCall("exception on transcription setUserSpokenLanguage call", [&] {
            _calls.setUserSpokenLanguage(_channel, _token, _roomId, _selfUserId, userSpokenLanguage);
        })) {
        _userSpokenLanguage = userSpokenLanguage;
        emit userSpokenLanguageChanged(userSpokenLanguage);
    }
}

// Sends the complete set, not a difference, so callers change _translationLanguages first and must
// restore it when this returns false. Adding es to de and fr sends all three; if that fails, the
// caller goes back to de and fr.
bool TranscriptionService::updateTranslationLanguages()
{
    if (!checkPrerequisites({ "aborting setTranslationLanguages call due to channel is nullptr",
            "aborting setTranslationLanguages call due to token is empty",
            "aborting setTranslationLanguages call due to room id is empty" })) {
        return false;
    }
    if (!guardedCall("exception on transcription setTranslationLanguages call",
            [&] { _calls.setTranslation(_channel, _token, _roomId, _translationLanguages); })) {
        return false;
    }
    // Emitted only once the platform accepted the set, so listeners do not see a change that is
    // then rolled back.
    emit translationLanguagesChanged(_translationLanguages);
    return true;
}

void TranscriptionService::setTranslationLanguages(QSet<QString> languages)
{
    if (languages == _translationLanguages) {
        return;
    }
    // Cheap to keep, as Qt containers share their data until one of them is modified.
    const QSet<QString> previous = _translationLanguages;
    _translationLanguages = languages;
    if (!updateTranslationLanguages()) {
        _translationLanguages = previous;
    }
}

void TranscriptionService::addTranslationLanguage(QString language)
{
    // Restored from a copy rather than by removing `language`, which would lose an entry that was
    // already in the set before the call.
    const QSet<QString> previous = _translationLanguages;
    _translationLanguages.insert(language);
    if (!updateTranslationLanguages()) {
        _translationLanguages = previous;
    }
}

void TranscriptionService::removeTranslationLanguage(QString language)
{
    // This check makes the rollback below correct: the language was in the set, so inserting it
    // again restores exactly the previous content.
    if (!_translationLanguages.contains(language)) {
        return;
    }
    _translationLanguages.remove(language);
    if (!updateTranslationLanguages()) {
        _translationLanguages.insert(language);
    }
}

void TranscriptionService::updateRefreshInterval()
{
    const qint64 wanted = (_liveServiceConnected ? _intervals.connected : _intervals.disconnected).count();
    // _refreshInterval has no value at first and then equals no number, so the first call passes
    // this check. Later calls go on only when the connection state changed the wait.
    if (_refreshInterval == wanted) {
        return;
    }
    _refreshInterval = wanted;
    FLOG_DEBUG << "refresh interval changed" << flog::objField(this)
               << flog::field("refreshInterval", std::chrono::milliseconds(wanted))
               << flog::field("liveServiceConnected", yesNo(_liveServiceConnected))
               << flog::field("available", yesNo(_available));
    // Restarts a running wait with the new length, so a lost connection takes effect now and not
    // after the longer interval has run out.
    scheduleRefresh(wanted);
}

// Starts the timer or, if it already runs, replaces the remaining wait. When something needed for
// a fetch is missing, the timer is stopped instead, so polling ends as soon as the token or room
// becomes empty.
void TranscriptionService::scheduleRefresh(qint64 ms)
{
    if (_enabled && _channel && !_token.isEmpty() && !_roomId.isEmpty()) {
        _refreshTimer.start(int(ms));
    } else if (_refreshTimer.isActive()) {
        _refreshTimer.stop();
    }
}

void TranscriptionService::clearAndRefreshTimer()
{
    // The pairs must share one type for this list to compile, so a flag added here needs a signal
    // taking a bool. Flags that are already false send nothing.
    for (auto [flag, signal] : { std::make_pair(&_available, &TranscriptionService::availableChanged),
             std::make_pair(&_active, &TranscriptionService::activeChanged),
             std::make_pair(
                 &_overrideAllowed, &TranscriptionService::userSpokenLanguageOverrideAllowedChanged) }) {
        if (*flag) {
            *flag = false;
            emit(this->*signal)(false);
        }
    }
    if (!_translationLanguages.isEmpty()) {
        _translationLanguages.clear();
        // Through the manager this empties the translation model, and a chosen language whose row
        // is removed falls back to the transcription-only code.
        emit translationLanguagesChanged({});
    }
    // Fetches the new room's values after the debounce; with an empty room id this stops the timer
    // instead.
    scheduleRefresh(_intervals.debounce.count());
}

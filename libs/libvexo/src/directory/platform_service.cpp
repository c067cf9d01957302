/*
 * Polls the platform in rounds and emits only differences from its caches. A round in update()
 * fetches the room list, then who is in those rooms, then profile details in chunks; each stage
 * feeds the next, so their order is fixed. Room changes are emitted at once, while user changes
 * gather in one UserChanges and go out at the end. The setters only store a value and bring the
 * next round forward, and a single timer driven by _nextRefresh starts the rounds. Consecutive
 * failures are counted to decide when the data is stale.
 */
#include "directory/platform_service.h"

#include <algorithm>
#include <exception>

#include <QHash>

#include <grpcpp/grpcpp.h>

#include "core/flog.h"
#include "directory/user_source.h"
#include "directory/value_change.h"
#include "service/grpc_helpers_common.h"

namespace {

std::string bytesOf(const QByteArray& token)
{
    return token.toStdString();
}

// Empty parts are skipped so that no stray spaces appear: "Dr", "" and "Lee" give "Dr Lee". An
// empty result tells applyUserDetails to leave the cached name alone.
QString profileName(const common::User& user)
{
    if (!user.has_userprofile()) {
        return {};
    }
    QStringList parts;
    for (const std::string& part :
        { user.userprofile().title(), user.userprofile().firstname(), user.userprofile().lastname() }) {
        if (!part.empty()) {
            parts.append(QString::fromStdString(part));
        }
    }
    return parts.join(QLatin1Char(' '));
}

// A missing key gives an empty string, the same as a key with an empty value.
QString metadataValue(const common::User& user, const char* key)
{
    const auto found = user.metadata().find(key);
    return found == user.metadata().end() ? QString() : QString::fromStdString(found->second);
}

} // namespace

PlatformService::PlatformServiceConfig PlatformService::defaultConfig()
{
    PlatformServiceConfig config;
    // In these lambdas the deduced return type is a value, so the map is copied out of the reply
    // before the local call object is destroyed.
    config.fetchRooms = [](const GrpcSharedChannel& channel, const QByteArray& token) {
        roomService::RoomListRPC call(channel, bytesOf(token), 0, 1000, {});
        return call.reply.rooms();
    };
    config.fetchRoomStatus
        = [](const GrpcSharedChannel& channel, const QByteArray& token, const QSet<QString>& roomIds) {
              roomStateService::RoomStatusRPC call(channel, bytesOf(token), roomIds);
              return call.reply.rooms();
          };
    config.fetchUsers
        = [](const GrpcSharedChannel& channel, const QByteArray& token, const QList<QString>& ids) {
              user::UserListRPC call(channel, bytesOf(token), ids);
              return call.reply.users();
          };
    return config;
}

PlatformService::PlatformService(QObject* parent)
    : PlatformService(defaultConfig(), parent)
{
}

// The timer is a child of this object so that it follows when the service is moved to another
// thread; a member without a parent would stay behind.
PlatformService::PlatformService(PlatformServiceConfig config, QObject* parent)
    : QObject(parent)
    , _refreshTimer(this)
    , _config(std::move(config))
{
    // The casts to unsigned turn a negative duration into a huge number, so one comparison rejects
    // both ends: -1 fails, while 0 and 10000 pass.
    if (!_config.fetchRooms || !_config.fetchRoomStatus || !_config.fetchUsers
        || static_cast<quint64>(_config.refreshInterval.count()) > 10000
        || static_cast<quint64>(_config.userDetailsMaxAge.count()) > 300) {
        throw FLOG_EXCEPTION("invalid config");
    }
    // These signals fire only on a real change, so setting the same value again does not disturb
    // the schedule. selfUserIdChanged is not among them: a new self id waits for the next round.
    connect(this, &PlatformService::tokenChanged, this, [this] { updateRefreshTimer(true); });
    connect(this, &PlatformService::enabledChanged, this, [this] { updateRefreshTimer(true); });
    connect(this, &PlatformService::grpcChannelChanged, this, [this] { updateRefreshTimer(true); });
    connect(&_refreshTimer, &QTimer::timeout, this, &PlatformService::update);
    updateRefreshTimer(false);
}

void PlatformService::setEnabled(bool enabled)
{
    if (enabled != _enabled) {
        _enabled = enabled;
        emit enabledChanged(enabled);
    }
}

void PlatformService::setToken(QByteArray token)
{
    if (token != _token) {
        _token = token;
        emit tokenChanged(token);
    }
}

void PlatformService::setGrpcChannel(GrpcSharedChannel channel)
{
    if (channel != _channel) {
        _channel = std::move(channel);
        emit grpcChannelChanged();
    }
}

void PlatformService::setSelfUserId(QString userId)
{
    if (userId != _selfUserId) {
        _selfUserId = userId;
        emit selfUserIdChanged(userId);
    }
}

// Brings the timer in line with _nextRefresh and the readiness fields. The deadline is kept apart
// from the timer, so calling this with false never postpones a round that is already due.
void PlatformService::updateRefreshTimer(bool forceImmediateRefresh)
{
    if (forceImmediateRefresh) {
        // The short delay lets setters called in a row share one round, as each moves the deadline
        // again: a token at 0 ms and a channel at 4 ms lead to one round at about 14 ms.
        _nextRefresh.setRemainingTime(10, Qt::CoarseTimer);
    }
    if (_channel && !_token.isEmpty() && _enabled) {
        // A deadline that has passed gives 0, so the timer fires on the next pass of the event
        // loop.
        const int interval = int(std::max<qint64>(0, _nextRefresh.remainingTime()));
        if (_refreshTimer.isActive()) {
            _refreshTimer.setInterval(interval);
        } else {
            _refreshTimer.start(interval);
        }
    } else if (_refreshTimer.isActive()) {
        _refreshTimer.stop();
    }
}

void PlatformService::update()
{
    if (!_channel) {
        FLOG_ERROR << "aborting update call due to channel is nullptr" << flog::objField(this);
        return;
    }
    // Reschedules on every way out below, including the return after a failed room list, so one
    // error cannot end the polling. The interval counts from the end of a round: with 10000 ms and
    // a round that takes 3000 ms, rounds start about 13 seconds apart.
    struct Guard {
        PlatformService* service;
        ~Guard()
        {
            service->_nextRefresh.setRemainingTime(service->_config.refreshInterval.count(), Qt::CoarseTimer);
            service->updateRefreshTimer(false);
        }
    } guard { this };
    const bool verbose = _config.verboseLogging;
    // Runs one stage; the result is the code of its failure (NoError when it went through).
    auto guarded = [this](const auto& stage) {
        try {
            stage();
            return ServiceError::Code::NoError;
        } catch (const ReplyInfoException& e) {
            FLOG_WARNING << "platform error on PlatformService RPC call" << flog::objField(this) << e;
            // Only this branch yields a specific code, so only an error reported in a platform
            // reply can lead to authenticationError.
            return grpc_utils::toServiceErrorCode(e.code);
        } catch (const GRPCException& e) {
            FLOG_WARNING << "GRPC error on PlatformService RPC call" << flog::objField(this) << e;
        } catch (const std::exception& e) {
            FLOG_ERROR << "unexpected error on PlatformService update" << flog::objField(this)
                       << flog::field("error", e.what());
        }
        // Transport and unexpected errors arrive here; they count towards stale data like any
        // other failure.
        return ServiceError::Code::UnknownError;
    };

    QSet<QString> visibleRoomIds;
    const ServiceError::Code roomResult = guarded([&] {
        if (verbose) {
            FLOG_DEBUG << "fetching room list" << flog::objField(this)
                       << flog::field("channelState", _channel->GetState(false));
        }
        const RoomMap rooms = _config.fetchRooms(_channel, _token);
        visibleRoomIds = applyRooms(rooms);
        if (verbose) {
            FLOG_DEBUG << "fetched rooms" << flog::objField(this)
                       << flog::field("roomCount", visibleRoomIds.size());
        }
        // Set as soon as the first room list is applied, before the people in those rooms are
        // known.
        if (!_initialFetchCompleted) {
            _initialFetchCompleted = true;
            emit initialFetchCompletedChanged(true);
        }
    });
    // Stops before the user stage: merging an empty room set would report nearly everyone as
    // removed.
    if (roomResult != ServiceError::Code::NoError) {
        recordResult(roomResult);
        return;
    }

    UserChanges changes;
    const ServiceError::Code userResult = guarded([&] {
        RoomStatusMap status;
        // Without rooms there is nobody to ask about. The empty status still goes through the
        // merge below, which then removes everyone but the self user.
        if (!visibleRoomIds.isEmpty()) {
            if (verbose) {
                FLOG_DEBUG << "fetching room users" << flog::objField(this)
                           << flog::field("visibleRooms", visibleRoomIds.size());
            }
            status = _config.fetchRoomStatus(_channel, _token, visibleRoomIds);
            if (verbose) {
                FLOG_DEBUG << "fetched room users" << flog::objField(this)
                           << flog::field("count", status.size());
            }
        }
        // Reached only when the status fetch succeeded; if it throws, the cached people stay as
        // they are.
        mergeRoomUsers(status, changes);
        if (verbose) {
            FLOG_DEBUG << "applied changes to users" << flog::objField(this)
                       << flog::field("updateCount", changes.updated.size())
                       << flog::field("deleteCount", changes.removed.size());
        }
        // Must follow the merge, which adds new people to the cache and drops those who left.
        QList<QString> ids = usersNeedingDetails();
        // The self user is asked for in every round, even when a guest or when the details are
        // still fresh.
        if (!_selfUserId.isEmpty() && !ids.contains(_selfUserId)) {
            ids.append(_selfUserId);
        }
        // mid() shortens the last chunk to what is left. When a chunk throws, the later ones are
        // skipped and their people, still without a fresh time stamp, are picked again next round.
        for (qsizetype start = 0; start < ids.size(); start += userDetailsChunkSize) {
            const QList<QString> chunk = ids.mid(start, userDetailsChunkSize);
            if (verbose) {
                FLOG_DEBUG << "fetching user details" << flog::objField(this)
                           << flog::field("size", chunk.size()) << flog::field("total", ids.size())
                           << flog::field("channelState", _channel->GetState(false));
            }
            const UserMap users = _config.fetchUsers(_channel, _token, chunk);
            // Cannot bring back a removed person, since applyUserDetails skips ids that are no
            // longer cached.
            changes.updated.unite(applyUserDetails(users));
        }
    });
    // Also after a failed detail chunk: the cache keeps the merge and the details applied so far,
    // so the models must get them too, or those people would never reach them.
    emitUserChanges(changes);
    recordResult(userResult);
}

QSet<QString> PlatformService::applyRooms(const RoomMap& rooms)
{
    QSet<QString> fetched;
    QList<RoomInfo> updated;
    for (const auto& [key, room] : rooms) {
        const QString id = QString::fromStdString(key);
        fetched.insert(id);
        // Creates an empty record for a new id, which updateRoomInfo then fills and compares.
        RoomInfo& cached = _roomCache[id];
        if (roomHelpers::updateRoomInfo(cached, id, room)) {
            updated.append(cached);
        }
    }
    QStringList removed;
    for (auto it = _roomCache.begin(); it != _roomCache.end();) {
        if (fetched.contains(it.key())) {
            ++it;
        } else {
            removed.append(it.key());
            it = _roomCache.erase(it);
        }
    }
    if (!updated.isEmpty()) {
        emit roomsUpdated(updated);
    }
    if (!removed.isEmpty()) {
        emit roomsRemoved(removed);
    }
    return fetched;
}

void PlatformService::mergeRoomUsers(const RoomStatusMap& status, UserChanges& changes)
{
    // Per cached person: their record (QMap nodes stay put while nothing is erased), whether this
    // cycle's reply names them, and the rooms it places them in. Indexing the cache once up front
    // spares a tree walk with string compares per person of the reply.
    struct Presence {
        PlatformUserInfo* cached = nullptr;
        QMap<QString, PlatformUserRoomInfo> rooms;
        bool seen = false;
    };
    QHash<QString, Presence> presence;
    presence.reserve(_userCache.size() + 1);
    for (auto it = _userCache.begin(); it != _userCache.end(); ++it) {
        presence[it.key()].cached = &it.value();
    }
    // Finds or creates the person's entry and flags it as present. The reference is used up before
    // the next call, because inserting into the hash may move its entries.
    const auto mark = [&](const QString& userId) -> Presence& {
        Presence& seen = presence[userId];
        if (!seen.cached) {
            seen.cached = &_userCache[userId];
            seen.cached->id = userId;
        }
        seen.seen = true;
        return seen;
    };
    for (const auto& [roomKey, room] : status) {
        const QString roomId = QString::fromStdString(roomKey);
        for (const auto& [subroomKey, subroom] : room.subrooms()) {
            const QString subroomId = QString::fromStdString(subroomKey);
            for (const auto& [userKey, user] : subroom.users()) {
                const QString userId = QString::fromStdString(userKey);
                Presence& seen = mark(userId);
                PlatformUserInfo& cached = *seen.cached;
                bool changed = false;
                auto take = [&changed](auto& field, const auto& value) {
                    changed |= directoryHelpers::assignChanged(field, value);
                };
                // Once a profile has supplied the name, the display name from the room no longer
                // replaces it. Otherwise the name would flip twice per round, here and again in
                // applyUserDetails, with an update sent each time.
                if (!_profileNamed.contains(userId)) {
                    take(cached.name, QString::fromStdString(user.displayname()));
                }
                take(cached.isGuest, user.isguest());
                take(cached.inWaitingRoom, user.inwaitingroom());
                take(cached.userSource, userSourceFromProto(user.usersource()));
                if (changed) {
                    changes.updated.insert(userId);
                }
                // Keyed by room, so a person in two rooms has two entries, while for two subrooms
                // of one room the one visited last remains.
                seen.rooms[roomId] = { roomId, subroomId, user.state() == common::ON_BREAK };
            }
        }
    }
    // Keeps the self user cached while in no room, so that profile details have a record to go to.
    if (!_selfUserId.isEmpty()) {
        mark(_selfUserId);
    }
    // Settles each person after the whole reply is read, since only then is the set of rooms
    // complete.
    for (auto it = presence.begin(); it != presence.end(); ++it) {
        if (!it->seen) {
            changes.removed.insert(it.key());
            // Keeps the two sets disjoint, so nobody is reported as both updated and removed.
            changes.updated.remove(it.key());
            // Without this, someone who returns later would have the room's display name ignored
            // and stay nameless until details arrive.
            _profileNamed.remove(it.key());
            _userCache.remove(it.key());
        } else if (it->cached->rooms != it->rooms) {
            // Replaces the whole set, so rooms the person has left disappear too: cached A and B
            // against a reply of B and C leaves B and C.
            it->cached->rooms = std::move(it->rooms);
            changes.updated.insert(it.key());
        }
    }
}

QList<QString> PlatformService::usersNeedingDetails() const
{
    QList<QString> ids;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const PlatformUserInfo& user : _userCache) {
        if (user.isGuest) {
            continue;
        }
        if (user.detailsUpdatedAt.isValid()) {
            const qint64 age = user.detailsUpdatedAt.secsTo(now);
            // With a maximum of 300, an age of 299 seconds is fresh and 300 is due. A negative
            // age, after the clock was set back, also counts as due; otherwise such details could
            // stay unrefreshed for a long time.
            if (age >= 0 && age < _config.userDetailsMaxAge.count()) {
                continue;
            }
        }
        ids.append(user.id);
    }
    return ids;
}

QSet<QString> PlatformService::applyUserDetails(const UserMap& users)
{
    QSet<QString> changed;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& [key, details] : users) {
        const QString id = QString::fromStdString(key);
        auto found = _userCache.find(id);
        if (found == _userCache.end()) {
            continue;
        }
        PlatformUserInfo& cached = *found;
        // Stamped even when nothing differs, so the age restarts, but not counted as a change.
        // People absent from the reply keep their old stamp and are asked for again.
        cached.detailsUpdatedAt = now;
        const QString name = profileName(details);
        bool any = false;
        auto take = [&any](auto& field, const auto& value) {
            any |= directoryHelpers::assignChanged(field, value);
        };
        if (!name.isEmpty()) {
            // From here on mergeRoomUsers leaves this person's name alone. The mark stays even if
            // a later profile has no name.
            _profileNamed.insert(id);
            take(cached.name, name);
        }
        take(cached.initials, metadataValue(details, "initials"));
        take(cached.city, metadataValue(details, "city"));
        take(cached.email, QString::fromStdString(details.email()));
        if (any) {
            changed.insert(id);
        }
    }
    return changed;
}

// Sends full records rather than single fields, read from the cache now so that they include both
// the merge and the details of this round.
void PlatformService::emitUserChanges(const UserChanges& changes)
{
    if (!changes.updated.isEmpty()) {
        QList<PlatformUserInfo> users;
        users.reserve(changes.updated.size());
        for (const QString& id : changes.updated) {
            users.append(_userCache.value(id));
        }
        emit usersUpdated(users);
    }
    if (!changes.removed.isEmpty()) {
        emit usersRemoved(QStringList(changes.removed.cbegin(), changes.removed.cend()));
    }
}

// Called once per round with its final code; a single success sets the count back to 0.
void PlatformService::recordResult(ServiceError::Code code)
{
    // The clamp stops the count at the threshold, so a long outage cannot overflow it. Were the
    // threshold 3, four failures and a success would count 1, 2, 3, 3, 0, with stale emitted as
    // true at the third failure and false at the success.
    const int count
        = code == ServiceError::Code::NoError ? 0 : std::clamp(_failureCount + 1, 0, staleAfterFailures);
    if (count != _failureCount) {
        const bool wasStale = _failureCount >= staleAfterFailures;
        const bool isStale = count >= staleAfterFailures;
        _failureCount = count;
        if (wasStale != isStale) {
            emit hasStaleDataChanged(isStale);
        }
    }
    // Outside the count check, so it is repeated in every failing round, even once the count has
    // stopped rising.
    if (code == ServiceError::Code::AuthenticationFailed || code == ServiceError::Code::TokenOutdated) {
        emit authenticationError(code);
    }
}

// Returns to the state before the first fetch. The completed flag drops first, so listeners know
// the removals that follow are a reset, and the next good room list raises it again.
void PlatformService::clearCache()
{
    if (_initialFetchCompleted) {
        _initialFetchCompleted = false;
        emit initialFetchCompletedChanged(false);
    }
    if (_failureCount != 0) {
        const bool wasStale = _failureCount >= staleAfterFailures;
        _failureCount = 0;
        if (wasStale) {
            emit hasStaleDataChanged(false);
        }
    }
    // keys() makes a separate list, so clearing the map afterwards does not affect what was sent.
    emit usersRemoved(_userCache.keys());
    _userCache.clear();
    // Has to be emptied together with _userCache, as a leftover mark would block the display name
    // of a newly cached person.
    _profileNamed.clear();
    emit roomsRemoved(_roomCache.keys());
    _roomCache.clear();
    // Refills the caches soon if the service is ready; otherwise the timer stays off until a
    // setter completes the conditions.
    updateRefreshTimer(true);
}

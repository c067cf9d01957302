/*
 * Keeps the directory, meetings, toolbox and transcription managers running and prints what they
 * hold as JSON snapshots. The constructor wires the managers to the shared service, then routes
 * their change signals to the print functions; these rebuild a whole list and hand it to
 * printIfChanged, which drops a snapshot equal to the last one under its key. Commands go the
 * other way: a text line becomes a manager call or a request signal and is answered at once, while
 * its effects show up later as snapshots.
 */
#include "room_probe_directory.h"

#include <QJsonArray>
#include <QMetaEnum>
#include <QTimer>

#include "directory/directory_wiring.h"
#include "directory/meeting.h"
#include "directory/meeting_manager.h"
#include "directory/platform_manager.h"
#include "directory/platform_user.h"
#include "directory/platform_user_model.h"
#include "directory/toolbox_manager.h"
#include "directory/toolbox_models.h"
#include "directory/transcription_manager.h"
#include "roomstate/room.h"
#include "roomstate/room_model.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"

namespace {

template <typename E> QString keyOf(E value)
{
    const char* key = QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value));
    return QString::fromLatin1(key ? key : "invalid");
}

// Calls `f` on every change of the model's rows or data.
template <typename F> void onModelChange(QObject* context, QAbstractItemModel* model, F f)
{
    // One change can raise several of these signals, so f may run more than once for it; the
    // callers count on printIfChanged to drop the repeats. The connections end with the context or
    // the model, whichever goes first.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, context, f);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, f);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, context, f);
    QObject::connect(model, &QAbstractItemModel::dataChanged, context, f);
    QObject::connect(model, &QAbstractItemModel::modelReset, context, f);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, context, f);
}

QJsonArray optionsJson(const QList<ToolboxOption*>& options)
{
    QJsonArray out;
    for (const ToolboxOption* option : options) {
        out.append(QJsonObject { { "id", option->id() }, { "checked", option->checked() },
            { "type", keyOf(option->type()) }, { "url", option->url() } });
    }
    return out;
}

// Puts the items in a fixed order, so that the same languages delivered in another order compare
// equal in printIfChanged and give no new line.
QJsonArray sorted(const QList<QString>& items)
{
    QStringList list(items.begin(), items.end());
    list.sort();
    return QJsonArray::fromStringList(list);
}

} // namespace

// MeetingManager takes the room model from _platform, so _platform has to stay declared before
// _meetings in the class: members are initialised in the order of declaration. The four managers
// are children of the probe and are deleted by the QObject destructor.
DirectoryProbe::DirectoryProbe(ShutdownRegistry* registry, ClientService* service, UserModel* userModel,
    LiveEventsManager* liveEvents, Print print)
    : _service(service)
    , _userModel(userModel)
    , _print(std::move(print))
    , _platform(new PlatformManager(registry, this))
    , _meetings(new MeetingManager(registry, _platform->roomModel(), this))
    , _toolbox(new ToolboxManager(registry, this))
    , _transcription(new TranscriptionManager(registry, this))
{
    wireDirectoryManagers(service, userModel, liveEvents, _platform, _meetings, _toolbox, _transcription);
    // As Home does: the directory and the meetings are wanted while it shows.
    _platform->setRefCounter(_platform->refCounter() + 1);
    _meetings->setRefCounter(_meetings->refCounter() + 1);
    _toolbox->setLocale(QStringLiteral("en-US"));
    // The sources are set before the print functions are connected below, so signals raised by
    // this step print nothing.
    _tree.setSourceModel(_platform->roomModel());
    _meetingProxy.setSourceModel(_meetings->meetingModel());

    onModelChange(this, _platform->roomModel(), [this] { printRooms(); });
    connect(_platform->roomModel(), &RoomModel::roomsAdded, this, [this](const QList<Room*>& rooms) {
        for (Room* room : rooms) {
            connect(room, &Room::favoriteChanged, this, [this] { printRooms(); });
        }
        printRooms();
    });
    onModelChange(this, _platform->userModel(), [this] { printPeople(); });
    onModelChange(this, &_tree, [this] { printTree(); });
    onModelChange(this, &_meetingProxy, [this] { printMeetings(); });
    onModelChange(this, _meetings->meetingModel(), [this] { printMeetings(); });
    onModelChange(this, _toolbox->cardModel(), [this] { printToolbox(); });
    onModelChange(this, _toolbox->controlModel(), [this] { printToolbox(); });
    connect(_transcription, &TranscriptionManager::activeChanged, this, [this] { printTranscription(); });
    connect(_transcription, &TranscriptionManager::translationLanguageModelChanged, this,
        [this] { printTranscription(); });
    onModelChange(this, _transcription->translationLanguageModel(), [this] { printTranscription(); });
    connect(_transcription, &TranscriptionManager::serviceAvailableChanged, this,
        [this] { printTranscription(); });
    connect(_transcription, &TranscriptionManager::roomSpokenLanguageChanged, this,
        [this] { printTranscription(); });
    connect(_transcription, &TranscriptionManager::userSpokenLanguageChanged, this,
        [this] { printTranscription(); });
    connect(_transcription, &TranscriptionManager::userSpokenLanguageOverrideAllowedChanged, this,
        [this] { printTranscription(); });

    for (auto signal :
        { &PlatformManager::initialFetchCompletedChanged, &PlatformManager::hasStaleDataChanged }) {
        connect(_platform, signal, this, [this] { printFlags(); });
    }
    connect(_meetings, &MeetingManager::initialFetchCompletedChanged, this, [this] { printFlags(); });
    connect(_meetings, &MeetingManager::hasStaleDataChanged, this, [this] { printFlags(); });
    connect(_meetings, &MeetingManager::canCreateMeetingChanged, this, [this] { printFlags(); });
    // URLs go straight to _print and not through printIfChanged: asking twice gives two lines,
    // even when the URL is the same.
    connect(_meetings, &MeetingManager::createMeetingUrlReceived, this, [this](const QString& url) {
        _print({ { "meetingUrl", "create" }, { "url", url } });
    });
    connect(_meetings, &MeetingManager::editMeetingUrlReceived, this, [this](const QString& url) {
        _print({ { "meetingUrl", "edit" }, { "url", url } });
    });

    // The toolbox while connected and not in the waiting room.
    connect(service, &ClientService::connectedChanged, this, [this] { updateToolboxEnabled(); });
    // The toolbox is recomputed for a null self too, which turns it off. The waiting room flag
    // belongs to the User object, so a new self needs its own connection.
    connect(userModel, &UserModel::selfChanged, this, [this](User* self) {
        if (self) {
            connect(self, &User::inWaitingRoomChanged, this, [this] { updateToolboxEnabled(); });
        }
        updateToolboxEnabled();
    });
}

// The tree and the proxy are members, destroyed after this body but before the QObject base drops
// its connections. _last and _watched, declared later, are gone by then, so a signal from either
// model would run a print function on destroyed members.
DirectoryProbe::~DirectoryProbe()
{
    QObject::disconnect(&_tree, nullptr, this, nullptr);
    QObject::disconnect(&_meetingProxy, nullptr, this, nullptr);
}

// Computes the state afresh from all three conditions, so the signals leading here can come in any
// order. The null test has to stand before inWaitingRoom().
void DirectoryProbe::updateToolboxEnabled()
{
    const User* self = _userModel->self();
    _toolbox->setEnabled(_service->connected() && self && !self->inWaitingRoom());
}

// The verb and the result are inserted last and so win over equal keys in `more`. For verbs that
// only send a request, ok says that the words were accepted, not that the request has been carried
// out.
void DirectoryProbe::reply(const QString& verb, bool ok, const QJsonObject& more)
{
    QJsonObject out = more;
    out.insert("command", verb);
    out.insert("ok", ok);
    _print(out);
}

// Returns true for a verb it owns even when the arguments are wrong, which gets a reply with ok
// false. False means that nothing was done or printed and the verb is left to the caller.
bool DirectoryProbe::command(const QString& verb, const QString& rest)
{
    // value() gives an empty string for a missing word, so short input needs no bounds check. "r1
    // on" gives "r1" and "on"; words after the second are ignored.
    const QStringList words = rest.split(' ', Qt::SkipEmptyParts);
    const QString first = words.value(0);
    const QString second = words.value(1);
    const bool onOff = second == "on" || second == "off";
    if (verb == "favorite") {
        Room* room = nullptr;
        for (Room* candidate : _platform->roomModel()->rooms()) {
            if (candidate->id() == first) {
                room = candidate;
            }
        }
        if (room && onOff) {
            room->setFavorite(second == "on");
        }
        reply(verb, room && onOff);
    } else if (verb == "expand") {
        reply(verb, onOff && _tree.setExpandedForNode(first, second == "on"));
    } else if (verb == "meeting") {
        if (first == "create") {
            // The manager's request signals are emitted from outside, and the reply below does not
            // wait for a result. A URL comes back later through the lambdas connected in the
            // constructor.
            emit _meetings->requestCreateMeetingUrl();
        } else if (first == "edit" && !second.isEmpty()) {
            emit _meetings->requestEditMeetingUrl(second);
        } else if (first == "cancel" && !second.isEmpty()) {
            emit _meetings->requestCancel(second);
        }
        reply(verb, first == "create" || ((first == "edit" || first == "cancel") && !second.isEmpty()));
    } else if (verb == "action") {
        ToolboxOption* found = nullptr;
        // The search does not stop at a match: the last one wins, and as the controls are searched
        // after the cards, a control takes precedence over a card option with the same id.
        for (ToolboxCard* card : _toolbox->cardModel()->cards()) {
            for (ToolboxOption* option : card->optionModel()->options()) {
                found = option->id() == first ? option : found;
            }
        }
        for (ToolboxOption* option : _toolbox->controlModel()->options()) {
            found = option->id() == first ? option : found;
        }
        if (found) {
            _toolbox->processAction(found);
        }
        reply(verb, found != nullptr);
    } else if (verb == "transcription" && (first == "on" || first == "off")) {
        // From this branch on the arguments are part of the condition. "transcription maybe"
        // matches none of these and falls to the list of known verbs near the end, which answers
        // ok false.
        _transcription->setActive(first == "on");
        reply(verb, true);
    } else if (verb == "translation" && (first == "add" || first == "remove") && !second.isEmpty()) {
        if (first == "add") {
            _transcription->addTranslationLanguage(second);
        } else {
            _transcription->removeTranslationLanguage(second);
        }
        reply(verb, true);
    } else if (verb == "spoken" && (first == "room" || first == "user") && !second.isEmpty()) {
        if (first == "room") {
            _transcription->setRoomSpokenLanguage(second);
        } else {
            _transcription->setUserSpokenLanguage(second);
        }
        reply(verb, true);
    } else if (verb == "override" && (first == "on" || first == "off")) {
        _transcription->setUserSpokenLanguageOverrideAllowed(first == "on");
        reply(verb, true);
    } else if (verb == "company" && !first.isEmpty()) {
        emit _service->requestSwitchCompany(first);
        reply(verb, true);
    } else if (verb == "favorite" || verb == "expand" || verb == "meeting" || verb == "action"
        || verb == "transcription" || verb == "translation" || verb == "spoken" || verb == "override"
        || verb == "company") {
        // A verb missing from the list above would count as unknown when its arguments are wrong,
        // so a new verb belongs there too.
        reply(verb, false);
    } else {
        return false;
    }
    return true;
}

void DirectoryProbe::printRooms()
{
    QJsonArray rows;
    for (const Room* room : _platform->roomModel()->rooms()) {
        rows.append(QJsonObject {
            { "id", room->id() }, { "parentId", room->parentId() }, { "favorite", room->favorite() } });
    }
    printIfChanged("rooms", QJsonObject { { "model", "rooms" }, { "rows", rows } });
}

void DirectoryProbe::printPeople()
{
    QJsonArray rows;
    for (const PlatformUser* user : _platform->userModel()->users()) {
        QJsonArray rooms;
        for (const PlatformUserRoom* room : user->rooms()) {
            rooms.append(QJsonObject { { "room", room->roomId() }, { "group", room->subroomId() },
                { "onBreak", room->isOnBreak() } });
        }
        rows.append(QJsonObject { { "id", user->id() }, { "name", user->name() }, { "city", user->city() },
            { "guest", user->isGuest() }, { "rooms", rooms } });
    }
    printIfChanged("people", QJsonObject { { "model", "people" }, { "rows", rows } });
}

void DirectoryProbe::printTree()
{
    QJsonArray rows;
    for (int row = 0; row < _tree.rowCount(); ++row) {
        const QModelIndex index = _tree.index(row);
        rows.append(QJsonObject { { "id", index.data(FlatPlatformRoomStructureModel::IdRole).toString() },
            { "depth", index.data(FlatPlatformRoomStructureModel::DepthRole).toInt() },
            { "expanded", index.data(FlatPlatformRoomStructureModel::ExpandedRole).toBool() } });
    }
    printIfChanged("tree", QJsonObject { { "model", "tree" }, { "rows", rows } });
}

void DirectoryProbe::printMeetings()
{
    QJsonArray rows;
    for (int row = 0; row < _meetingProxy.rowCount(); ++row) {
        // The pointer is null when the role holds something other than a Meeting, and such a row
        // is left out.
        const auto* meeting = _meetingProxy.index(row, 0).data(Qt::DisplayRole).value<Meeting*>();
        if (meeting) {
            rows.append(QJsonObject { { "id", meeting->id() }, { "state", keyOf(meeting->state()) } });
        }
    }
    printIfChanged("meetings", QJsonObject { { "model", "meetings" }, { "rows", rows } });
}

void DirectoryProbe::printToolbox()
{
    // A flipped option changes its card's option model, not the card model.
    const auto watch = [this](ToolboxOptionModel* model) {
        // Options come and go, so watching is renewed on each print; _watched keeps a second
        // connection from being made for an object already known.
        if (!_watched.contains(model)) {
            _watched.insert(model);
            onModelChange(this, model, [this] { printToolbox(); });
        }
        for (ToolboxOption* option : model->options()) {
            if (!_watched.contains(option)) {
                _watched.insert(option);
                connect(option, &ToolboxOption::checkedChanged, this, [this] { printToolbox(); });
                // Without this, a new option at a freed address would pass for watched and its
                // changes would go unseen. The pointer serves only as a key here, as the option is
                // already being destroyed.
                connect(option, &QObject::destroyed, this, [this, option] { _watched.remove(option); });
            }
        }
    };
    watch(_toolbox->controlModel());
    for (ToolboxCard* card : _toolbox->cardModel()->cards()) {
        watch(card->optionModel());
    }
    QJsonArray cards;
    for (ToolboxCard* card : _toolbox->cardModel()->cards()) {
        cards.append(
            QJsonObject { { "id", card->id() }, { "options", optionsJson(card->optionModel()->options()) } });
    }
    printIfChanged("toolbox",
        QJsonObject { { "model", "toolbox" }, { "cards", cards },
            { "controls", optionsJson(_toolbox->controlModel()->options()) } });
}

void DirectoryProbe::printTranscription()
{
    printIfChanged("transcription",
        QJsonObject { { "model", "transcription" }, { "available", _transcription->serviceAvailable() },
            { "active", _transcription->active() }, { "roomSpoken", _transcription->roomSpokenLanguage() },
            { "userSpoken", _transcription->userSpokenLanguage() },
            { "override", _transcription->userSpokenLanguageOverrideAllowed() },
            { "translations", sorted(_transcription->translationLanguageModel()->languages()) } });
}

void DirectoryProbe::printFlags()
{
    // The five flags share one key, so a change of one prints them together, and a signal that
    // leaves them as they were prints nothing.
    printIfChanged("flags",
        QJsonObject { { "flags",
            QJsonObject { { "directoryFetched", _platform->initialFetchCompleted() },
                { "directoryStale", _platform->hasStaleData() },
                { "meetingsFetched", _meetings->initialFetchCompleted() },
                { "meetingsStale", _meetings->hasStaleData() },
                { "canCreateMeeting", _meetings->canCreateMeeting() } } } });
}

// A key not stored yet yields an undefined value, which equals no object, so the first snapshot is
// printed even with empty rows. If rowsInserted and dataChanged follow each other with the same
// content, the second call stops at the comparison.
void DirectoryProbe::printIfChanged(const QString& model, const QJsonObject& snapshot)
{
    if (_last.value(model) == snapshot) {
        return;
    }
    _last.insert(model, snapshot);
    _print(snapshot);
}

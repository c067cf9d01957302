/*
 * Turns JSON text into checked scenario structures, either a whole scenario or a single room,
 * meeting, seat, toolbox or fault. A strict key-by-key reader fills the structures, remembers the
 * first error with its path and refuses keys that nobody asked for. Parts that hold protobuf JSON
 * are parsed once against their message type and then kept as text. A whole scenario is read
 * first, then its replies are checked against their methods, and last its cross-references; the
 * single-entry parsers leave out that last step. On failure a parser returns nothing and sets the
 * caller's error text, so no half-read structure gets out.
 */
#include "scenario.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/util/json_util.h>

#include "common/company.pb.h"
#include "meetingService/meeting.pb.h"
#include "toolboxService/internal.pb.h"

namespace localplatform {

namespace {

// A number that fits an int without loss (checked before converting: a cast of an out-of-range
// double is undefined).
bool isWholeNumber(const QJsonValue& v)
{
    if (!v.isDouble()) {
        return false;
    }
    const double d = v.toDouble();
    // 3.0 passes and 3.5 does not; 2147483648 is whole but one above the largest int, so the range
    // test refuses it.
    return d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && std::floor(d) == d;
}

// A JSON object read key by key; every key not taken by the end is reported as unknown.
class Reader {
public:
    // `where` is the path put in front of key names in errors. It is empty for the root and
    // otherwise ends in a dot, as in "companies[0].".
    Reader(QJsonObject object, std::string where)
        : _object(std::move(object))
        , _where(std::move(where))
    {
    }

    // Keeps the first error and ignores later ones, which are often its consequences. It returns
    // false so that a caller can report and leave in one statement. With the prefix
    // "companies[0].rooms[1]." and the key "id" the text becomes "companies[0].rooms[1].id:
    // missing".
    bool fail(const std::string& key, const std::string& what)
    {
        if (_error.empty()) {
            _error = _where + key + ": " + what;
        }
        return false;
    }

    // As with the other overloads, an absent key counts as success and leaves `out` alone, so the
    // value it held before serves as the default. A value of the wrong type leaves it alone too.
    bool take(const char* key, std::string& out)
    {
        return read(key, [&](const QJsonValue& v) {
            if (!v.isString()) {
                return fail(key, "expected a string");
            }
            out = v.toString().toStdString();
            return true;
        });
    }

    bool take(const char* key, int& out)
    {
        return read(key, [&](const QJsonValue& v) {
            if (!isWholeNumber(v)) {
                return fail(key, "expected a whole number");
            }
            // Goes through double because that is what isWholeNumber tested; the range is known by
            // now, so the conversion is defined.
            out = static_cast<int>(v.toDouble());
            return true;
        });
    }

    bool take(const char* key, bool& out)
    {
        return read(key, [&](const QJsonValue& v) {
            if (!v.isBool()) {
                return fail(key, "expected true or false");
            }
            out = v.toBool();
            return true;
        });
    }

    // Appends to `out` rather than replacing it. Items ahead of a bad one stay in the list, which
    // does no harm as the error makes the parser drop the whole result.
    bool take(const char* key, std::vector<int>& out)
    {
        return takeArray(key, [&](const QJsonValue& v, const std::string& at) {
            if (!isWholeNumber(v)) {
                return fail(at, "expected a whole number");
            }
            out.push_back(static_cast<int>(v.toDouble()));
            return true;
        });
    }

    bool take(const char* key, std::vector<std::string>& out)
    {
        return takeArray(key, [&](const QJsonValue& v, const std::string& at) {
            if (!v.isString()) {
                return fail(at, "expected a string");
            }
            out.push_back(v.toString().toStdString());
            return true;
        });
    }

    // Hands the nested object to `each` through a reader of its own. When `each` returns false it
    // must have recorded an error on that inner reader, or the failure would reach the caller
    // without a text.
    bool takeObject(const char* key, const std::function<bool(Reader&)>& each)
    {
        return read(key, [&](const QJsonValue& v) {
            if (!v.isObject()) {
                return fail(key, "expected an object");
            }
            Reader inner(v.toObject(), _where + key + ".");
            // finish also tests for a recorded error, so a callback may ignore the results of its
            // takes and return true; a failed take is still caught here.
            const bool ok = each(inner) && inner.finish();
            if (!ok) {
                // Copied directly, since the inner text already carries the full path and fail
                // would put the prefix in front a second time.
                _error = inner.error();
            }
            return ok;
        });
    }

    // The list form of takeObject: each element gets its own reader with its index in the path,
    // and the first bad element ends the loop.
    bool takeObjects(const char* key, const std::function<bool(Reader&)>& each)
    {
        return takeArray(key, [&](const QJsonValue& v, const std::string& at) {
            if (!v.isObject()) {
                return fail(at, "expected an object");
            }
            Reader inner(v.toObject(), _where + at + ".");
            const bool ok = each(inner) && inner.finish();
            if (!ok) {
                _error = inner.error();
            }
            return ok;
        });
    }

    // The raw value of a key (for protobuf JSON), marked as taken.
    std::optional<QJsonValue> raw(const char* key)
    {
        // Unlike the typed takes, this neither stops after an earlier error nor converts anything;
        // the caller checks the type. An absent key gives nullopt, while a JSON null gives a value
        // that then fails the caller's type test.
        _taken.insert(key);
        if (!_object.contains(QLatin1String(key))) {
            return std::nullopt;
        }
        return _object.value(QLatin1String(key));
    }

    // Does not mark the key as taken, so a key that is merely asked about is still reported as
    // unknown.
    bool has(const char* key) const { return _object.contains(QLatin1String(key)); }

    // Call it after the last take: whatever has not been asked for by then counts as a misspelt or
    // misplaced key.
    bool finish()
    {
        if (!_error.empty()) {
            return false;
        }
        for (auto it = _object.begin(); it != _object.end(); ++it) {
            if (!_taken.count(it.key().toStdString())) {
                return fail(it.key().toStdString(), "unknown key");
            }
        }
        return true;
    }

    const std::string& error() const { return _error; }
    const std::string& where() const { return _where; }

private:
    bool read(const char* key, const std::function<bool(const QJsonValue&)>& convert)
    {
        // Marked before the other tests, so an optional key counts as known whether or not it is
        // there.
        _taken.insert(key);
        // After the first failure the later reads do nothing. This lets callers write a plain run
        // of takes and test error() once at the end.
        if (!_error.empty()) {
            return false;
        }
        if (!_object.contains(QLatin1String(key))) {
            return true;
        }
        return convert(_object.value(QLatin1String(key)));
    }

    bool takeArray(const char* key, const std::function<bool(const QJsonValue&, const std::string&)>& each)
    {
        return read(key, [&](const QJsonValue& v) {
            if (!v.isArray()) {
                return fail(key, "expected a list");
            }
            const QJsonArray items = v.toArray();
            for (int i = 0; i < items.size(); ++i) {
                // The element's name, such as "rooms[2]", serves as its key in error texts, so a
                // fault in a long list can be found.
                if (!each(items.at(i), std::string(key) + "[" + std::to_string(i) + "]")) {
                    return false;
                }
            }
            return true;
        });
    }

    QJsonObject _object;
    std::string _where;
    // Keys that were asked for, present or not; finish compares the object against them.
    std::set<std::string> _taken;
    // Empty means that nothing has failed so far; it doubles as the reader's failed state.
    std::string _error;
};

// Tests text against a message type known only at run time, then throws the parsed message away.
// Unknown fields are errors as well, because the protobuf parser refuses them by default.
bool checkProtoJson(const std::string& json, const google::protobuf::Descriptor* type, std::string* error)
{
    // Declared before the message because it has to outlive it: a dynamic message uses type data
    // that its factory owns.
    google::protobuf::DynamicMessageFactory factory;
    std::unique_ptr<google::protobuf::Message> message(factory.GetPrototype(type)->New());
    const auto status = google::protobuf::util::JsonStringToMessage(json, message.get());
    if (!status.ok()) {
        *error = status.ToString();
        return false;
    }
    return true;
}

} // namespace

bool isMetadataText(const std::string& text)
{
    // Holds for an empty text, so callers that need one test for that themselves. Bytes of a UTF-8
    // letter outside ASCII fail whether char is signed (below 0x20) or unsigned (above 0x7E), and
    // so do tabs and line breaks.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

namespace {

// Reads all keys first and checks their values afterwards, so a wrong type is reported ahead of a
// wrong value.
bool readFault(Reader& r, Fault& f)
{
    r.take("method", f.method);
    r.take("credentials", f.credentials);
    r.take("times", f.times);
    r.take("delayMs", f.delayMs);
    int grpcStatus = 0;
    // The has test keeps "absent" apart from 0: take also returns true for an absent key, which
    // would then store a status of 0 that nobody asked for.
    if (r.has("grpcStatus") && r.take("grpcStatus", grpcStatus)) {
        f.grpcStatus = grpcStatus;
    }
    r.take("grpcMessage", f.grpcMessage);
    int replyStatus = 0;
    if (r.has("replyStatus") && r.take("replyStatus", replyStatus)) {
        f.replyStatus = replyStatus;
    }
    r.take("replyMessage", f.replyMessage);
    r.take("emptyReply", f.emptyReply);
    r.takeObject("statusMetadata", [&](Reader& m) {
        // Without "in" the metadata goes to both places.
        std::string status, message, in = "both";
        if (m.has("status") && m.take("status", status)) {
            f.metadataStatus = status;
        }
        if (m.has("message") && m.take("message", message)) {
            f.metadataMessage = message;
        }
        // A non-string here leaves `in` at "both" and the callback goes on to return true; the
        // finish call in takeObject then reports the error.
        m.take("in", in);
        // Metadata values travel as header text: anything else makes gRPC end the process.
        const char* const ascii = "only printable ASCII (0x20 to 0x7E) may travel as metadata";
        if (f.metadataStatus && !isMetadataText(*f.metadataStatus)) {
            return m.fail("status", ascii);
        }
        if (f.metadataMessage && !isMetadataText(*f.metadataMessage)) {
            return m.fail("message", ascii);
        }
        if (in == "initial") {
            f.metadataPlace = Fault::MetadataPlace::Initial;
        } else if (in == "trailing") {
            f.metadataPlace = Fault::MetadataPlace::Trailing;
        } else if (in == "both") {
            f.metadataPlace = Fault::MetadataPlace::Both;
        } else {
            return m.fail("in", "expected initial, trailing or both");
        }
        return true;
    });
    // The checks below look at values, so they run only once the values have been read without
    // error.
    if (!r.error().empty()) {
        return false;
    }
    // Catches a misspelt path when the fault is loaded; otherwise the fault would simply match no
    // call.
    if (!findMethod(f.method)) {
        return r.fail("method", "unknown method '" + f.method + "'");
    }
    if (!f.credentials.empty() && f.credentials != "magic" && f.credentials != "refresh"
        && f.credentials != "switch") {
        return r.fail("credentials", "expected magic, refresh or switch");
    }
    // The two limits differ: times may be -1 but not -2, and delayMs starts at 0.
    if (f.times < -1 || f.delayMs < 0) {
        return r.fail(f.times < -1 ? "times" : "delayMs", "must not be negative");
    }
    // 0 is gRPC's OK and so no failure to inject; 16 is the highest code gRPC defines.
    if (f.grpcStatus && (*f.grpcStatus < 1 || *f.grpcStatus > 16)) {
        return r.fail("grpcStatus", "expected a gRPC status code 1 to 16");
    }
    return true;
}

// A value holding an object of strings, or of string lists, by key.
bool readTextMap(Reader& r, const char* key, std::map<std::string, std::string>& out)
{
    // Taken raw because the keys are data here, such as user ids, and a nested Reader would refuse
    // them as unknown.
    const auto value = r.raw(key);
    if (!value) {
        return true;
    }
    if (!value->isObject()) {
        return r.fail(key, "expected an object of texts");
    }
    const QJsonObject object = value->toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            return r.fail(std::string(key) + "." + it.key().toStdString(), "expected a string");
        }
        out[it.key().toStdString()] = it.value().toString().toStdString();
    }
    return true;
}

// The same for lists of strings. Errors name the list, such as "translations.en-US", and not the
// position inside it.
bool readLanguageLists(Reader& r, const char* key, std::map<std::string, std::vector<std::string>>& out)
{
    const auto value = r.raw(key);
    if (!value) {
        return true;
    }
    if (!value->isObject()) {
        return r.fail(key, "expected an object of lists");
    }
    const QJsonObject object = value->toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string at = std::string(key) + "." + it.key().toStdString();
        if (!it.value().isArray()) {
            return r.fail(at, "expected a list");
        }
        // Creates the entry before any item is read, so a language with an empty list is kept as a
        // key.
        std::vector<std::string>& list = out[it.key().toStdString()];
        for (const QJsonValue& item : it.value().toArray()) {
            if (!item.isString()) {
                return r.fail(at, "expected a list of strings");
            }
            list.push_back(item.toString().toStdString());
        }
    }
    return true;
}

// The options of a toolbox list: each "action" key is taken out into `actions`.
bool takeActions(QJsonArray& options, const std::string& at, std::map<std::string, std::string>& actions,
    std::string* error)
{
    for (int i = 0; i < options.size(); ++i) {
        const std::string where = at + "[" + std::to_string(i) + "]";
        if (!options.at(i).isObject()) {
            *error = where + ": expected an object";
            return false;
        }
        QJsonObject option = options.at(i).toObject();
        // "action" belongs to the scenario format and not to the protobuf option. It has to be
        // removed here, or the schema check in readToolbox would refuse it as an unknown field.
        if (option.contains(QLatin1String("action"))) {
            const QJsonValue action = option.value(QLatin1String("action"));
            if (action != QJsonValue(QStringLiteral("post"))
                && action != QJsonValue(QStringLiteral("fail"))) {
                *error = where + ".action: expected post or fail";
                return false;
            }
            // The id is the key under which the action is later found, both when links are built
            // and when a form is posted. A number as id reads as empty text here and is refused
            // with the same message.
            const std::string id = option.value(QLatin1String("id")).toString().toStdString();
            if (id.empty()) {
                *error = where + ".id: an option with an action needs an id";
                return false;
            }
            // One map serves all cards and the controls, so when an id occurs twice with an
            // action, the later one replaces the earlier.
            actions[id] = action.toString().toStdString();
            option.remove(QLatin1String("action"));
            // `option` is a copy, so the change has to be written back to reach the caller's
            // array.
            options[i] = option;
        }
    }
    return true;
}

// Splits a toolbox in two: the actions by option id, and the remaining JSON, which must parse as a
// ListToolsReply. The demo's "agenda-next" ends up as actions["agenda-next"] = "post" plus an
// option without that key.
bool readToolbox(const QJsonValue& value, const std::string& where, ToolboxEntry& out, std::string* error)
{
    if (!value.isObject()) {
        *error = where + ": expected an object";
        return false;
    }
    QJsonObject toolbox = value.toObject();
    for (auto it = toolbox.begin(); it != toolbox.end(); ++it) {
        // Stricter than the schema check further down: the message also has a replyinfo field,
        // which would pass there but has no place in a scenario.
        if (it.key() != QLatin1String("cards") && it.key() != QLatin1String("controls")) {
            *error = where + "." + it.key().toStdString() + ": unknown key";
            return false;
        }
        if (!it.value().isArray()) {
            *error = where + "." + it.key().toStdString() + ": expected a list";
            return false;
        }
    }
    // Filled on the side and copied to `out` at the very end, so refused input leaves the caller's
    // toolbox unchanged.
    ToolboxEntry entry;
    QJsonArray cards = toolbox.value(QLatin1String("cards")).toArray();
    for (int i = 0; i < cards.size(); ++i) {
        const std::string at = where + ".cards[" + std::to_string(i) + "]";
        if (!cards.at(i).isObject()) {
            *error = at + ": expected an object";
            return false;
        }
        QJsonObject card = cards.at(i).toObject();
        QJsonArray options = card.value(QLatin1String("options")).toArray();
        if (!takeActions(options, at + ".options", entry.actions, error)) {
            return false;
        }
        // Put back only if it was there, so that a card without options does not gain an empty
        // list.
        if (card.contains(QLatin1String("options"))) {
            card.insert(QLatin1String("options"), options);
        }
        // The card is a copy as well, so its cleaned options reach the list through this
        // assignment.
        cards[i] = card;
    }
    QJsonArray controls = toolbox.value(QLatin1String("controls")).toArray();
    if (!takeActions(controls, where + ".controls", entry.actions, error)) {
        return false;
    }
    QJsonObject clean;
    if (toolbox.contains(QLatin1String("cards"))) {
        clean.insert(QLatin1String("cards"), cards);
    }
    if (toolbox.contains(QLatin1String("controls"))) {
        clean.insert(QLatin1String("controls"), controls);
    }
    entry.json = QJsonDocument(clean).toJson(QJsonDocument::Compact).toStdString();
    std::string why;
    // Must follow the removal of the actions. It settles the fields inside cards and options,
    // which the loops above do not look at.
    if (!checkProtoJson(entry.json, toolboxService::ListToolsReply::descriptor(), &why)) {
        *error = where + ": " + why;
        return false;
    }
    out = entry;
    return true;
}

// Whether the user and the subroom exist cannot be told from the seat alone; for a whole scenario
// checkReferences finds that out.
bool readPresent(Reader& p, PresentEntry& seat)
{
    p.take("user", seat.user);
    p.take("subroom", seat.subroom);
    p.take("onBreak", seat.onBreak);
    p.take("guest", seat.guest);
    if (p.error().empty() && seat.user.empty()) {
        return p.fail("user", "missing");
    }
    return p.error().empty();
}

// Used both for the rooms of a scenario and for a single room through parseRoomEntry, so it looks
// at nothing outside the room itself.
bool readRoom(Reader& rr, RoomEntry& room)
{
    rr.take("id", room.id);
    rr.take("name", room.name);
    rr.take("parentId", room.parentId);
    rr.take("type", room.type);
    rr.take("sort", room.sort);
    rr.take("features", room.features);
    rr.take("linkToken", room.linkToken);
    rr.take("admins", room.admins);
    rr.takeObject("waitingRoom", [&](Reader& w) {
        w.take("enabled", room.waitingRoomEnabled);
        w.take("note", room.waitingRoomNote);
        // Says nothing about the two takes above; takeObject finds their errors on the inner
        // reader.
        return true;
    });
    rr.takeObjects("subrooms", [&](Reader& sr) {
        SubroomEntry sub;
        sr.take("id", sub.id);
        sr.take("name", sub.name);
        sr.take("sort", sub.sort);
        room.subrooms.push_back(sub);
        return true;
    });
    rr.takeObjects("present", [&](Reader& p) {
        PresentEntry seat;
        if (!readPresent(p, seat)) {
            return false;
        }
        room.present.push_back(seat);
        return true;
    });
    // Read raw because its contents follow the protobuf schema and not this reader's keys.
    if (auto toolbox = rr.raw("toolbox")) {
        std::string why;
        if (!readToolbox(*toolbox, "toolbox", room.toolbox, &why)) {
            // The text from readToolbox brings its own path, so the full error reads like
            // "room.toolbox: toolbox.cards[0].options[1].action: expected post or fail".
            return rr.fail("toolbox", why);
        }
    }
    rr.takeObject("transcription", [&](Reader& t) {
        TranscriptionEntry& tr = room.transcription;
        t.take("available", tr.available);
        t.take("active", tr.active);
        t.take("spokenLanguage", tr.spokenLanguage);
        t.take("allowUserOverride", tr.allowUserOverride);
        t.take("translations", tr.translations);
        // The map reader records its errors on `t`, so its result can serve as the callback's.
        return readTextMap(t, "userSettings", tr.userSettings);
    });
    if (rr.error().empty() && room.id.empty()) {
        return rr.fail("id", "missing");
    }
    return rr.error().empty();
}

bool readMeeting(Reader& m, MeetingEntry& meeting)
{
    m.take("id", meeting.id);
    m.take("title", meeting.title);
    m.take("startMinutes", meeting.startMinutes);
    m.take("minutes", meeting.minutes);
    // The default goes through the same parsing as a given state, so a meeting without one is
    // SCHEDULED.
    std::string state = "SCHEDULED";
    m.take("state", state);
    m.take("callerCanJoinNow", meeting.callerCanJoinNow);
    m.take("for", meeting.forUsers);
    if (!m.error().empty()) {
        return false;
    }
    meetingService::State parsed {};
    // Takes the enum's value names exactly as spelt in the schema, so "ongoing" in small letters
    // is refused.
    if (!meetingService::State_Parse(state, &parsed)) {
        return m.fail("state", "expected SCHEDULED, ONGOING, ENDED or CANCELED");
    }
    meeting.state = parsed;
    if (meeting.id.empty()) {
        return m.fail("id", "missing");
    }
    // Only the length is limited. startMinutes may well be negative: the demo's ongoing meeting
    // has -15 with a length of 60.
    if (meeting.minutes < 0) {
        return m.fail("minutes", "must not be negative");
    }
    return true;
}

// The update the web listener offers.
bool readUpdate(Reader& r, Scenario& s)
{
    r.takeObject("update", [&](Reader& u) {
        UpdateEntry update;
        // Read as an int, the number type the reader knows, and widened once it has been checked.
        // Starting at 0 makes a missing "sizeBytes" fail the range test below.
        int size = 0;
        u.take("build", update.build);
        u.take("version", update.version);
        u.take("sizeBytes", size);
        u.take("bytesPerSecond", update.bytesPerSecond);
        if (!u.error().empty()) {
            return false;
        }
        if (update.build < 1) {
            return u.fail("build", "expected a build number above 0");
        }
        if (update.version.empty() || !isMetadataText(update.version)) {
            return u.fail("version", "expected printable ASCII");
        }
        // The limit is 64 MiB, or 67108864 bytes, which still fits an int.
        if (size < 1 || size > 64 * 1024 * 1024) {
            return u.fail("sizeBytes", "expected 1 to 67108864");
        }
        if (update.bytesPerSecond < 0) {
            return u.fail("bytesPerSecond", "must not be negative");
        }
        update.sizeBytes = std::size_t(size);
        // Set only here, after the checks, so a scenario without the key keeps its initial value.
        s.update = update;
        return true;
    });
    return r.error().empty();
}

// The release notes by language: names that fit a path segment, Markdown texts.
bool readReleaseNotes(Reader& r, Scenario& s)
{
    const auto notes = r.raw("releaseNotes");
    if (!notes) {
        return true;
    }
    if (!notes->isObject()) {
        return r.fail("releaseNotes", "expected an object of texts by language");
    }
    const QJsonObject languages = notes->toObject();
    for (auto it = languages.begin(); it != languages.end(); ++it) {
        const std::string language = it.key().toStdString();
        // The length counts bytes, which equals characters for the set allowed. "en" and "pt-BR"
        // pass; "../en" fails on its dots and slash, and an empty name is refused.
        const bool plain = !language.empty() && language.size() <= 16
            && std::all_of(language.begin(), language.end(), [](char c) {
                   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                       || c == '-' || c == '_';
               });
        if (!plain) {
            return r.fail("releaseNotes." + language, "expected a language of letters, digits, '-' or '_'");
        }
        if (!it.value().isString()) {
            return r.fail("releaseNotes." + language, "expected a string");
        }
        s.releaseNotes[language] = it.value().toString().toStdString();
    }
    return true;
}

// The web listener's look-ups and files.
bool readWebLookups(Reader& r, Scenario& s)
{
    // Kept as compact text with its keys unchecked; being an object is the one demand.
    if (auto lookup = r.raw("countryLookup")) {
        if (!lookup->isObject()) {
            return r.fail("countryLookup", "expected an object");
        }
        s.countryLookup = QJsonDocument(lookup->toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
    r.takeObjects("testerNames", [&](Reader& t) {
        TesterNameEntry entry;
        t.take("first", entry.first);
        t.take("last", entry.last);
        s.testerNames.push_back(entry);
        return t.error().empty();
    });
    // Lives outside the callback so that it spans the whole list, which is how a repeated file
    // name is noticed.
    std::set<std::string> names;
    r.takeObjects("files", [&](Reader& f) {
        WebFileEntry file;
        f.take("name", file.name);
        f.take("contentType", file.contentType);
        std::string base64;
        f.take("base64", base64);
        int bytes = -1;
        f.take("bytes", bytes);
        f.takeObject("png", [&](Reader& p) {
            p.take("width", file.pngWidth);
            p.take("height", file.pngHeight);
            if (p.error().empty() && (file.pngWidth < 1 || file.pngWidth > 4096)) {
                return p.fail("width", "expected 1 to 4096");
            }
            if (p.error().empty() && (file.pngHeight < 1 || file.pngHeight > 4096)) {
                return p.fail("height", "expected 1 to 4096");
            }
            return p.error().empty();
        });
        if (!f.error().empty()) {
            return false;
        }
        // The order matters: a name enters the set only after the first two tests, and a failed
        // insert means an earlier file has it.
        if (file.name.empty() || file.name.find('/') != std::string::npos
            || !names.insert(file.name).second) {
            return f.fail("name", "expected a unique name without '/'");
        }
        if (file.contentType.empty() || !isMetadataText(file.contentType)) {
            return f.fail("contentType", "expected printable ASCII");
        }
        // Counts the keys present, not their values: none gives 0, "base64" with "png" gives 2,
        // and both are refused. An empty "base64" still counts as one and makes an empty file.
        const int bodies = int(f.has("base64")) + int(f.has("bytes")) + int(f.has("png"));
        if (bodies != 1) {
            return f.fail("base64", "take one of base64, bytes and png");
        }
        if (f.has("base64")) {
            // The option turns a stray character into an error; by default Qt skips such
            // characters and decodes the rest.
            const auto decoded = QByteArray::fromBase64Encoding(
                QByteArray::fromStdString(base64), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                return f.fail("base64", "not Base64");
            }
            file.bytes = (*decoded).toStdString();
        }
        if (f.has("bytes")) {
            // 0 is allowed here, unlike for the update's size, so a generated file may be empty.
            if (bytes < 0 || bytes > 64 * 1024 * 1024) {
                return f.fail("bytes", "expected 0 to 67108864");
            }
            file.generatedSize = std::size_t(bytes);
        }
        s.files.push_back(file);
        return true;
    });
    // Also passes on any error from the lists above, since readUpdate returns false while the
    // reader holds one.
    return readUpdate(r, s) && readReleaseNotes(r, s);
}

// Fills the scenario section by section on one reader. Results of the individual takes are mostly
// ignored, as the reader keeps the first error and the last line returns it.
bool readScenario(Reader& r, Scenario& s)
{
    r.take("minimumBuild", s.minimumBuild);
    r.take("accessTokenSeconds", s.accessTokenSeconds);
    r.take("mfaSessionSeconds", s.mfaSessionSeconds);
    r.take("rotateRefreshTokens", s.rotateRefreshTokens);
    r.takeObjects("companies", [&](Reader& c) {
        CompanyEntry company;
        c.take("id", company.id);
        c.take("name", company.name);
        c.take("vanityDomain", company.vanityDomain);
        c.take("logo", company.logo);
        // Stands for a company without branding, so the text is a valid JSON object either way.
        company.brandingJson = "{}";
        if (auto branding = c.raw("branding")) {
            if (!branding->isObject()) {
                return c.fail("branding", "expected an object");
            }
            company.brandingJson
                = QJsonDocument(branding->toObject()).toJson(QJsonDocument::Compact).toStdString();
            std::string why;
            // Checked now, while the path to the company is at hand for the error.
            if (!checkProtoJson(company.brandingJson, common::Branding::descriptor(), &why)) {
                return c.fail("branding", why);
            }
        }
        c.takeObjects("rooms", [&](Reader& rr) {
            RoomEntry room;
            if (!readRoom(rr, room)) {
                return false;
            }
            company.rooms.push_back(room);
            return true;
        });
        c.takeObjects("meetings", [&](Reader& mr) {
            MeetingEntry meeting;
            if (!readMeeting(mr, meeting)) {
                return false;
            }
            company.meetings.push_back(meeting);
            return true;
        });
        c.takeObject("languages", [&](Reader& lr) {
            // As in the transcription block of a room, the language codes are taken as they come;
            // none is compared with a list of known ones.
            lr.take("transcription", company.languages.transcription);
            return readLanguageLists(lr, "translations", company.languages.translations);
        });
        if (c.error().empty() && company.id.empty()) {
            return c.fail("id", "missing");
        }
        s.companies.push_back(company);
        return c.error().empty();
    });
    r.takeObjects("users", [&](Reader& u) {
        UserEntry user;
        u.take("id", user.id);
        u.take("email", user.email);
        u.take("password", user.password);
        u.take("name", user.name);
        u.take("companies", user.companies);
        u.take("permissions", user.permissions);
        u.take("totp", user.totp);
        u.take("recoveryCodes", user.recoveryCodes);
        u.take("city", user.city);
        u.take("initials", user.initials);
        u.take("title", user.title);
        u.take("firstName", user.firstName);
        u.take("lastName", user.lastName);
        u.take("canCreateMeetings", user.canCreateMeetings);
        // Falls back on the display name: the demo's Ada has no "firstName" and gets "Ada".
        if (user.firstName.empty()) {
            user.firstName = user.name;
        }
        if (u.error().empty() && user.id.empty()) {
            return u.fail("id", "missing");
        }
        // Only that one is named; whether it exists is known once the whole scenario has been
        // read, in checkReferences.
        if (u.error().empty() && user.companies.empty()) {
            return u.fail("companies", "a user needs at least one company");
        }
        s.users.push_back(user);
        return u.error().empty();
    });
    r.takeObjects("magicTokens", [&](Reader& m) {
        MagicTokenEntry token;
        m.take("token", token.token);
        m.take("user", token.user);
        m.take("company", token.company);
        s.magicTokens.push_back(token);
        return m.error().empty();
    });
    r.takeObject("mediaServers", [&](Reader& m) {
        MediaServers servers;
        // Both lists have the same form. The calls below drop the results because an error stays
        // on `m` and is tested at the end of the block.
        const auto list = [&](const char* key, std::vector<MediaServerEntry>& out) {
            return m.takeObjects(key, [&](Reader& e) {
                MediaServerEntry entry;
                e.take("uri", entry.uri);
                e.take("priority", entry.priority);
                if (e.error().empty() && entry.priority < 0) {
                    return e.fail("priority", "must not be negative");
                }
                out.push_back(entry);
                return e.error().empty();
            });
        };
        list("audio", servers.audio);
        list("video", servers.video);
        // Reached whenever the key is an object, so "mediaServers": {} replaces the default with
        // two empty lists.
        s.mediaServers = servers;
        return m.error().empty();
    });
    if (!readWebLookups(r, s)) {
        return false;
    }
    r.takeObjects("faults", [&](Reader& f) {
        Fault fault;
        if (!readFault(f, fault)) {
            return false;
        }
        s.faults.push_back(fault);
        return true;
    });
    // The replies are checked against the schema after the rest (their keys are method paths).
    if (auto replies = r.raw("replies"); replies && !replies->isObject()) {
        // Asking for the key also marks it as taken, without which finish would refuse it as
        // unknown.
        return r.fail("replies", "expected an object");
    }
    return r.error().empty();
}

// Cross-references: every company, user and room a scenario names must exist.
bool checkReferences(const Scenario& s, std::string* error)
{
    // Gathers the ids in a first pass and checks mentions against them afterwards, so the order of
    // entries in the JSON does not matter.
    std::set<std::string> companies, users, rooms;
    for (const auto& c : s.companies) {
        if (!companies.insert(c.id).second) {
            *error = "companies: duplicate id '" + c.id + "'";
            return false;
        }
        for (const auto& room : c.rooms) {
            // One set for all companies: a room is looked up by its id alone, so two companies may
            // not share one.
            if (!rooms.insert(room.id).second) {
                *error = "rooms: duplicate id '" + room.id + "'";
                return false;
            }
        }
    }
    for (const auto& u : s.users) {
        if (!users.insert(u.id).second) {
            *error = "users: duplicate id '" + u.id + "'";
            return false;
        }
        for (const auto& c : u.companies) {
            if (!companies.count(c)) {
                *error = "users." + u.id + ".companies: unknown company '" + c + "'";
                return false;
            }
        }
    }
    // Needs the finished user set, hence a second walk over the companies instead of a test in the
    // first.
    for (const auto& c : s.companies) {
        for (const auto& room : c.rooms) {
            for (const auto& admin : room.admins) {
                if (!users.count(admin)) {
                    *error = "rooms." + room.id + ".admins: unknown user '" + admin + "'";
                    return false;
                }
            }
        }
    }
    for (const auto& c : s.companies) {
        for (const auto& room : c.rooms) {
            for (const auto& seat : room.present) {
                if (!users.count(seat.user)) {
                    *error = "rooms." + room.id + ".present: unknown user '" + seat.user + "'";
                    return false;
                }
                // A seat may have no subroom, the lobby's id, or a subroom of this same room; a
                // subroom of another room is refused.
                const bool group = seat.subroom.empty()
                    || seat.subroom == "00000000-0000-0000-0000-000000000000"
                    || std::any_of(room.subrooms.begin(), room.subrooms.end(),
                        [&](const SubroomEntry& s) { return s.id == seat.subroom; });
                if (!group) {
                    *error = "rooms." + room.id + ".present: unknown subroom '" + seat.subroom + "'";
                    return false;
                }
            }
        }
        // Fresh for each company, so meeting ids need to be unique within one company but may
        // recur in another.
        std::set<std::string> meetings;
        for (const auto& meeting : c.meetings) {
            if (!meetings.insert(meeting.id).second) {
                *error = "companies." + c.id + ".meetings: duplicate id '" + meeting.id + "'";
                return false;
            }
            for (const auto& user : meeting.forUsers) {
                if (!users.count(user)) {
                    *error = "meetings." + meeting.id + ".for: unknown user '" + user + "'";
                    return false;
                }
            }
        }
    }
    for (const auto& m : s.magicTokens) {
        if (!users.count(m.user)) {
            *error = "magicTokens.user: unknown user '" + m.user + "'";
            return false;
        }
        // The company is optional for a magic token; the user is not.
        if (!m.company.empty() && !companies.count(m.company)) {
            *error = "magicTokens.company: unknown company '" + m.company + "'";
            return false;
        }
    }
    return true;
}

} // namespace

// Gives null for a malformed or unknown path. A descriptor it returns belongs to the pool and must
// not be deleted.
const google::protobuf::MethodDescriptor* findMethod(const std::string& path)
{
    // "/package.Service/Method" -> "package.Service.Method"
    if (path.size() < 4 || path[0] != '/') {
        return nullptr;
    }
    std::string name = path.substr(1);
    const auto slash = name.find('/');
    if (slash == std::string::npos) {
        return nullptr;
    }
    // Protobuf separates the method with a dot: "/toolboxService.internal/ListTools" becomes
    // "toolboxService.internal.ListTools". A further slash would stay in the name, which then
    // matches nothing.
    name[slash] = '.';
    // Knows the services whose generated code is linked into the program, so a method of any other
    // service counts as unknown.
    return google::protobuf::DescriptorPool::generated_pool()->FindMethodByName(name);
}

std::optional<Scenario> parseScenario(const std::string& json, std::string* error)
{
    QJsonParseError parseError {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = "not a JSON object: " + parseError.errorString().toStdString();
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    Reader reader(root, "");
    Scenario scenario;
    // finish comes second because the keys count as known only after readScenario has asked for
    // them.
    if (!readScenario(reader, scenario) || !reader.finish()) {
        *error = reader.error();
        return std::nullopt;
    }
    // Replies: method path -> protobuf JSON of that method's reply.
    const QJsonObject replies = root.value(QLatin1String("replies")).toObject();
    // Done outside the reader because the keys are method paths and each value has its own message
    // type, found through its method.
    for (auto it = replies.begin(); it != replies.end(); ++it) {
        const std::string path = it.key().toStdString();
        const auto* method = findMethod(path);
        if (!method) {
            *error = "replies." + path + ": unknown method";
            return std::nullopt;
        }
        if (!it.value().isObject()) {
            *error = "replies." + path + ": expected an object";
            return std::nullopt;
        }
        const std::string text
            = QJsonDocument(it.value().toObject()).toJson(QJsonDocument::Compact).toStdString();
        std::string why;
        // A reply set for a method must parse as what that method returns; the text is kept and
        // has to be parsed again when it is used.
        if (!checkProtoJson(text, method->output_type(), &why)) {
            *error = "replies." + path + ": " + why;
            return std::nullopt;
        }
        scenario.replies[path] = text;
    }
    // Comes last, as it needs all companies and users in place.
    if (!checkReferences(scenario, error)) {
        return std::nullopt;
    }
    return scenario;
}

namespace {

// One object read with `read` and checked for unknown keys, or nothing with `error` set.
template <typename Entry, typename Read>
std::optional<Entry> parseEntry(const std::string& json, const char* what, std::string* error, Read read)
{
    // Parsed without the detailed error: broken JSON and valid JSON that is no object get the same
    // message.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!doc.isObject()) {
        *error = std::string(what) + ": not a JSON object";
        return std::nullopt;
    }
    // `what` becomes the root of the error path, so a room without an id gives "room.id: missing".
    Reader reader(doc.object(), std::string(what) + ".");
    Entry entry;
    // `read` has to record its error on the reader when it returns false, since that is the text
    // handed to the caller.
    if (!read(reader, entry) || !reader.finish()) {
        *error = reader.error();
        return std::nullopt;
    }
    return entry;
}

} // namespace

// Checks the room on its own. Its admins and seated users are not compared with any scenario, so
// an id that no user has passes here.
std::optional<RoomEntry> parseRoomEntry(const std::string& json, std::string* error)
{
    return parseEntry<RoomEntry>(json, "room", error, readRoom);
}

// The same limit holds here: the users under "for" are not looked up.
std::optional<MeetingEntry> parseMeetingEntry(const std::string& json, std::string* error)
{
    return parseEntry<MeetingEntry>(json, "meeting", error, readMeeting);
}

// Likewise for a seat: the user must be named but is not looked up, and neither is the subroom.
std::optional<PresentEntry> parsePresentEntry(const std::string& json, std::string* error)
{
    return parseEntry<PresentEntry>(json, "present", error, readPresent);
}

// Does not go through parseEntry, because readToolbox works on a raw value and builds its own
// error paths.
std::optional<ToolboxEntry> parseToolboxEntry(const std::string& json, std::string* error)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    ToolboxEntry entry;
    // Text that is no JSON object is passed on as a null value, so readToolbox words the error for
    // this case too.
    if (!readToolbox(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(), "toolbox", entry, error)) {
        return std::nullopt;
    }
    return entry;
}

std::optional<Fault> parseFault(const std::string& json, std::string* error)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!doc.isObject()) {
        *error = "fault: not a JSON object";
        return std::nullopt;
    }
    Reader reader(doc.object(), "fault.");
    Fault fault;
    // The error carries the prefix, as in "fault.method: unknown method '/x/y'".
    if (!readFault(reader, fault) || !reader.finish()) {
        *error = reader.error();
        return std::nullopt;
    }
    return fault;
}

// Has to satisfy parseScenario in full, references included: a user named as admin, seat or
// meeting guest must be in the users list, and each option "action" needs an id.
std::string demoScenarioJson()
{
    // In a raw string the \n in the release notes stays as two characters, which the JSON parser
    // turns into a line break. The delimiter word lets the text contain a parenthesis followed by
    // a quote.
    return R"json({
  "minimumBuild": 0,
  "accessTokenSeconds": 3600,
  "mfaSessionSeconds": 300,
  "rotateRefreshTokens": false,
  "companies": [
    {
      "id": "demo-company",
      "name": "Demo Company",
      "vanityDomain": "demo.korvanta.example",
      "branding": {"enabled": false},
      "rooms": [
        {
          "id": "demo-room",
          "name": "Demo Room",
          "parentId": "00000000-0000-0000-0000-000000000000",
          "type": 2,
          "sort": 1,
          "features": [8],
          "waitingRoom": {"enabled": false, "note": ""},
          "subrooms": [{"id": "group-a", "name": "Group A", "sort": 1}, {"id": "group-b", "name": "Group B", "sort": 2}],
          "linkToken": "demo-link",
          "admins": ["user-ada"],
          "toolbox": {
            "cards": [
              {"id": "card-agenda", "type": "agenda", "icon": "list", "title": "Agenda", "description": "Today's points", "sort": 1,
               "options": [
                 {"id": "agenda-next", "text": "Next point", "type": 0, "action": "post"},
                 {"id": "agenda-remind", "text": "Remind me", "type": 4, "action": "post"},
                 {"id": "agenda-handbook", "text": "Handbook", "type": 4, "url": "https://example.com/handbook", "external": true}
               ]}
            ],
            "controls": [
              {"id": "control-quiet", "text": "Quiet room", "type": 2, "action": "post"}
            ]
          },
          "transcription": {
            "available": true,
            "active": false,
            "spokenLanguage": "en-US",
            "allowUserOverride": true,
            "translations": ["de-DE", "fr-FR", "es-ES"]
          }
        },
        {
          "id": "waiting-room",
          "name": "Waiting Room",
          "parentId": "00000000-0000-0000-0000-000000000000",
          "type": 2,
          "sort": 2,
          "waitingRoom": {"enabled": true, "note": "Welcome, please wait"},
          "admins": ["user-ada"]
        },
        {"id": "headquarters", "name": "Headquarters", "type": 1, "sort": 3, "admins": ["user-ada"]},
        {"id": "hq-engineering", "name": "Engineering", "parentId": "headquarters", "type": 1, "sort": 1, "admins": ["user-ada"]},
        {"id": "hq-platform", "name": "Platform Team", "parentId": "hq-engineering", "type": 1, "sort": 1, "admins": ["user-ada"]},
        {
          "id": "platform-room",
          "name": "Platform Stand-up",
          "parentId": "hq-platform",
          "type": 2,
          "sort": 1,
          "admins": ["user-ada"],
          "present": [{"user": "user-linus"}, {"user": "user-margaret", "onBreak": true}]
        },
        {
          "id": "engineering-lounge",
          "name": "Engineering Lounge",
          "parentId": "hq-engineering",
          "type": 2,
          "sort": 2,
          "subrooms": [{"id": "lounge-pairing", "name": "Pairing", "sort": 1}],
          "admins": ["user-ada"],
          "present": [{"user": "user-katherine", "subroom": "lounge-pairing"}, {"user": "user-interpreter"}]
        },
        {
          "id": "hq-reception",
          "name": "Reception",
          "parentId": "headquarters",
          "type": 2,
          "sort": 2,
          "admins": ["user-ada"],
          "present": [{"user": "user-visitor", "guest": true}, {"user": "user-linus"}]
        },
        {"id": "meeting-rooms", "name": "Meeting rooms", "type": 1, "sort": 4, "admins": ["user-ada"]},
        {"id": "meeting-weekly", "name": "Weekly Sync", "parentId": "meeting-rooms", "type": 3, "sort": 1, "admins": ["user-ada"]},
        {"id": "meeting-review", "name": "Design Review", "parentId": "meeting-rooms", "type": 3, "sort": 2, "admins": ["user-ada"]},
        {"id": "meeting-planning", "name": "Planning", "parentId": "meeting-rooms", "type": 3, "sort": 3, "admins": ["user-ada"]},
        {"id": "meeting-retro", "name": "Retrospective", "parentId": "meeting-rooms", "type": 3, "sort": 4, "admins": ["user-ada"]},
        {"id": "meeting-all-hands", "name": "All Hands", "parentId": "meeting-rooms", "type": 3, "sort": 5, "admins": ["user-ada"]},
        {"id": "meeting-budget", "name": "Budget", "parentId": "meeting-rooms", "type": 3, "sort": 6, "admins": ["user-ada"]}
      ],
      "meetings": [
        {"id": "meeting-weekly", "title": "Weekly Sync", "startMinutes": -15, "minutes": 60, "state": "ONGOING",
         "callerCanJoinNow": true, "for": ["user-ada", "user-grace"]},
        {"id": "meeting-review", "title": "Design Review", "startMinutes": 10, "minutes": 30, "state": "SCHEDULED",
         "callerCanJoinNow": true, "for": ["user-ada", "user-grace"]},
        {"id": "meeting-planning", "title": "Planning", "startMinutes": 120, "minutes": 60, "state": "SCHEDULED",
         "for": ["user-ada"]},
        {"id": "meeting-retro", "title": "Retrospective", "startMinutes": 1440, "minutes": 60, "state": "SCHEDULED",
         "for": ["user-ada"]},
        {"id": "meeting-all-hands", "title": "All Hands", "startMinutes": -90, "minutes": 60, "state": "ENDED",
         "callerCanJoinNow": true, "for": ["user-ada"]},
        {"id": "meeting-budget", "title": "Budget", "startMinutes": 180, "minutes": 30, "state": "CANCELED",
         "for": ["user-ada"]},
        {"id": "meeting-lunch", "title": "Team Lunch", "startMinutes": 240, "minutes": 60, "state": "SCHEDULED",
         "for": ["user-ada"]}
      ],
      "languages": {
        "transcription": ["en-US", "de-DE", "fr-FR", "es-ES", "it-IT"],
        "translations": {
          "en-US": ["de-DE", "fr-FR", "es-ES", "it-IT", "nl-NL"],
          "de-DE": ["en-US", "fr-FR", "es-ES"]
        }
      }
    },
    {
      "id": "second-company",
      "name": "Second Company",
      "vanityDomain": "second.korvanta.example",
      "logo": true,
      "rooms": [
        {"id": "second-room", "name": "Second Room", "parentId": "00000000-0000-0000-0000-000000000000", "type": 2}
      ]
    }
  ],
  "users": [
    {
      "id": "user-ada",
      "email": "ada@example.com",
      "password": "korvanta-demo",
      "name": "Ada",
      "city": "London",
      "initials": "AL",
      "lastName": "Lovelace",
      "companies": ["demo-company", "second-company"],
      "permissions": [2, 4, 5, 10, 15, 16],
      "canCreateMeetings": true
    },
    {
      "id": "user-grace",
      "email": "grace@example.com",
      "password": "korvanta-demo",
      "name": "Grace",
      "city": "Arlington",
      "initials": "GH",
      "title": "Rear Admiral",
      "lastName": "Hopper",
      "companies": ["demo-company"],
      "permissions": [],
      "totp": "424242",
      "recoveryCodes": ["grace-recovery-1", "grace-recovery-2"]
    },
    {"id": "user-hedy", "email": "hedy@example.com", "password": "korvanta-demo", "name": "Hedy",
     "lastName": "Lamarr", "city": "Vienna", "initials": "HL", "companies": ["demo-company"], "permissions": []},
    {"id": "user-linus", "email": "linus@example.com", "password": "korvanta-demo", "name": "Linus",
     "lastName": "Pauling", "city": "Portland", "initials": "LP", "companies": ["demo-company"]},
    {"id": "user-margaret", "email": "margaret@example.com", "password": "korvanta-demo", "name": "Margaret",
     "lastName": "Hamilton", "title": "Director", "city": "Boston", "initials": "MH", "companies": ["demo-company"]},
    {"id": "user-katherine", "email": "katherine@example.com", "password": "korvanta-demo", "name": "Katherine",
     "lastName": "Johnson", "city": "Hampton", "initials": "KJ", "companies": ["demo-company"]},
    {"id": "user-interpreter", "email": "interpreter@example.com", "password": "korvanta-demo", "name": "Iris",
     "lastName": "Interpreter", "city": "INTERPRETER", "initials": "II", "companies": ["demo-company"]},
    {"id": "user-visitor", "email": "visitor@example.com", "password": "korvanta-demo", "name": "Victor",
     "lastName": "Visitor", "city": "Paris", "initials": "VV", "companies": ["demo-company"]}
  ],
  "magicTokens": [{"token": "demo-magic-ada", "user": "user-ada", "company": "demo-company"}],
  "countryLookup": {"country_code": "DE"},
  "testerNames": [{"first": "Ann", "last": "Lee"}, {"first": "Ben", "last": ""}],
  "files": [
    {"name": "demo-background.png", "contentType": "image/png", "png": {"width": 1280, "height": 720}},
    {"name": "notes.txt", "contentType": "text/plain", "base64": "S29ydmFudGEgZGVtbyBub3Rlcy4K"}
  ],
  "releaseNotes": {
    "en": "# What's new\n\n## Settings\n\n- Every settings page in one place\n- A microphone test with playback\n\nMore on the [support site](https://127.0.0.1/en/release-notes/).\n",
    "de": "# Neuigkeiten\n\n## Einstellungen\n\n- Alle Einstellungsseiten an einem Ort\n- Ein Mikrofontest mit Wiedergabe\n\nMehr auf der [Support-Seite](https://127.0.0.1/de/release-notes/).\n"
  },
  "faults": [],
  "replies": {}
})json";
}

// Takes the parsed value without a test, so it depends on the built-in text being valid. After
// changing that text, run it through parseScenario and look at the error, which is dropped here.
Scenario demoScenario()
{
    std::string error;
    return *parseScenario(demoScenarioJson(), &error);
}

} // namespace localplatform

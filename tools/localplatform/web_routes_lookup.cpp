/*
 * Serves the scenario's country look-up, tester names and files, and lets control commands replace
 * or stall the reply for a path. control() stores reply and stall rules in two maps; the listener
 * takes a reply rule while choosing the answer and a stall rule when sending it, so one request
 * can meet both. One mutex guards both maps and the tester-name counter. The byte and PNG
 * generators here also feed the file entries, the control's replies and the listener's logos.
 */
#include "web_routes_lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

#include <zlib.h>

#include "web_listener.h"

namespace localplatform {

namespace {

const std::string filesPrefix = "/files/";

WebReply notFound()
{
    WebReply reply;
    reply.status = 404;
    reply.body = "not found\n";
    return reply;
}

WebReply jsonReply(const QByteArray& body)
{
    WebReply reply;
    reply.contentType = "application/json";
    reply.body = body;
    return reply;
}

// PNG stores its numbers high byte first: 48 becomes the bytes 0, 0, 0, 48.
void appendBigEndian(QByteArray& out, quint32 value)
{
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

// A chunk is length, four-letter type, data and CRC. The length counts the data alone but the CRC
// covers type and data, hence the joined `typed`; IEND, with no data, has length 0 and still a
// CRC.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    appendBigEndian(png, quint32(data.size()));
    QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    appendBigEndian(
        png, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

// A text that may travel as a header value: printable ASCII only.
bool isHeaderText(const std::string& text)
{
    // This keeps out CR and LF, which would end the header line and let the text start another. An
    // empty text passes.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// The request's fields, each checked; the first problem is kept.
class Fields {
public:
    explicit Fields(const QJsonObject& object)
        : _object(object)
    {
    }

    bool has(const char* key) const { return _object.contains(QLatin1String(key)); }

    // Like the other readers, records a problem and returns a default instead of stopping, so a
    // caller may read several fields but must check error() before using them.
    std::string text(const char* key)
    {
        const QJsonValue value = _object.value(QLatin1String(key));
        if (!value.isString()) {
            fail(std::string("'") + key + "' needs a string");
            return {};
        }
        return value.toString().toStdString();
    }

    // A whole number from `low` to `high`.
    long long number(const char* key, long long low, long long high)
    {
        const QJsonValue value = _object.value(QLatin1String(key));
        // NaN stands for a value that is no number. 3.0 passes as 3 and 3.5 fails; the range check
        // comes before the cast, so the cast can't overflow.
        const double d = value.toDouble(std::nan(""));
        if (!value.isDouble() || !std::isfinite(d) || std::floor(d) != d || d < double(low)
            || d > double(high)) {
            fail(std::string("'") + key + "' needs a whole number " + std::to_string(low) + " to "
                + std::to_string(high));
            return low;
        }
        return static_cast<long long>(d);
    }

    bool flag(const char* key)
    {
        const QJsonValue value = _object.value(QLatin1String(key));
        if (!value.isBool()) {
            fail(std::string("'") + key + "' needs true or false");
            return false;
        }
        return value.toBool();
    }

    void fail(const std::string& problem)
    {
        if (_error.empty()) {
            _error = problem;
        }
    }
    const std::string& error() const { return _error; }

private:
    QJsonObject _object;
    std::string _error;
};

} // namespace

// The content follows from the size alone, so a receiver can compute what to expect: 13, 20, 27
// and so on, wrapping at 256 (index 35 gives 258, stored as 2) and repeating after 256 bytes.
QByteArray generatedBytes(std::size_t size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    char* out = bytes.data();
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = char((i * 7 + 13) & 0xFF);
    }
    return bytes;
}

QByteArray generatedPng(int width, int height)
{
    // Rows of RGB pixels, each behind its filter byte 0; a gradient from blue-grey to teal.
    const qsizetype stride = qsizetype(width) * 3 + 1;
    // A 48 by 48 image has a stride of 145 and 6960 raw bytes. The zero fill supplies the filter
    // bytes, which the loops leave alone by starting at row[1].
    QByteArray raw(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        char* row = raw.data() + stride * y;
        for (int x = 0; x < width; ++x) {
            // The colours stay within a byte: red 40 to 99, green 60 to 179, blue 110 to 149.
            // Halfway across a 48-pixel row, x = 24 gives red 40 + 30 = 70.
            row[1 + x * 3] = char(40 + (x * 60) / std::max(width, 1));
            row[2 + x * 3] = char(60 + (y * 120) / std::max(height, 1));
            row[3 + x * 3] = char(110 + (x * 40) / std::max(width, 1));
        }
    }
    // compressBound is the worst case, so the buffer can't be too small. packedSize goes in as the
    // capacity and comes back as the length used, to which the array is then cut.
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
        reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 6);
    packed.truncate(qsizetype(packedSize));

    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The format wants IHDR first and IEND last.
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

// A generated size takes precedence over PNG dimensions, and those over literal bytes. A generated
// size of 0 still counts as set and gives an empty body.
QByteArray fileBody(const WebFileEntry& file)
{
    if (file.generatedSize) {
        return generatedBytes(*file.generatedSize);
    }
    if (file.pngWidth > 0 && file.pngHeight > 0) {
        return generatedPng(file.pngWidth, file.pngHeight);
    }
    return QByteArray::fromStdString(file.bytes);
}

WebLookups::WebLookups(const Scenario& scenario)
    : _countryLookup(scenario.countryLookup)
    , _testerNames(scenario.testerNames)
    , _files(scenario.files)
{
}

void WebLookups::registerRoutes(WebListener& listener)
{
    // Both are exact paths, trailing slash included: "/json/x" does not match. The handlers hold
    // `this`, so this object must outlive their use.
    listener.addRoute("/json/", WebRoute { "GET", "", [this](const WebRequest&) {
                                              return _countryLookup
                                                  ? jsonReply(QByteArray::fromStdString(*_countryLookup))
                                                  : notFound();
                                          } });
    listener.addRoute("/api/", WebRoute { "GET", "", [this](const WebRequest&) { return testerNames(); } });
}

bool WebLookups::prefixRoute(const std::string& path, WebRoute* route) const
{
    // Claims whatever lies under the prefix, so an unknown file gets its 404 from file() and a
    // method other than GET a 405.
    if (path.compare(0, filesPrefix.size(), filesPrefix) != 0) {
        return false;
    }
    *route = WebRoute { "GET", "", [this](const WebRequest& request) { return file(request.path); } };
    return true;
}

WebReply WebLookups::testerNames()
{
    if (_testerNames.empty()) {
        return notFound();
    }
    std::size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Hands the names out in turn: three entries give 0, 1, 2, then 0 again. The lock covers
        // the counter only.
        index = _nextTesterName++ % _testerNames.size();
    }
    const TesterNameEntry& entry = _testerNames[index];
    const QJsonObject name { { QStringLiteral("first"), QString::fromStdString(entry.first) },
        { QStringLiteral("last"), QString::fromStdString(entry.last) } };
    const QJsonObject body { { QStringLiteral("results"),
        QJsonArray { QJsonObject { { QStringLiteral("name"), name } } } } };
    return jsonReply(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

WebReply WebLookups::file(const std::string& path) const
{
    // The rest of the path, slashes included, is compared with the entries' names and no disk is
    // read. With duplicate names the first entry wins.
    const std::string name = path.substr(filesPrefix.size());
    for (const WebFileEntry& entry : _files) {
        if (entry.name == name) {
            WebReply reply;
            reply.contentType = QByteArray::fromStdString(entry.contentType);
            reply.body = fileBody(entry);
            return reply;
        }
    }
    return notFound();
}

bool WebLookups::takeReply(const std::string& path, WebReply* reply)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _replies.find(path);
    if (it == _replies.end()) {
        return false;
    }
    *reply = it->second.reply;
    // A rule with times 2 drops to 1 at the first use and is erased at the second. The -1 that
    // control() stores for no limit fails the first test and stays. The reply is copied out before
    // the erase.
    if (it->second.times > 0 && --it->second.times == 0) {
        _replies.erase(it);
    }
    return true;
}

// Counts down as takeReply() does. An empty result means no stall, whereas 0 is a real one that
// sends the headers and no body.
std::optional<std::size_t> WebLookups::takeStall(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _stalls.find(path);
    if (it == _stalls.end()) {
        return std::nullopt;
    }
    const std::size_t after = it->second.afterBytes;
    if (it->second.times > 0 && --it->second.times == 0) {
        _stalls.erase(it);
    }
    return after;
}

bool WebLookups::deliver(const std::string& path, const WebReply& reply, QHttpServerResponder& responder)
{
    const std::optional<std::size_t> stall = takeStall(path);
    // Returning false leaves the responder untouched for the listener's ordinary write. A stall
    // has been used up by now, whatever the reply was.
    if (!stall && !reply.noLength) {
        return false;
    }
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    // Without a length, the end of the connection is what tells the client that the body is
    // complete.
    if (reply.noLength) {
        responder.writeHeader("Connection", "close");
    } else {
        // The length is that of the whole body even under a stall: with 1000 bytes and a stall
        // after 100, the client is told 1000 and receives 100.
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    }
    if (stall) {
        // What was promised never comes: the rest of the body is held back and the connection
        // stays open until the client gives up.
        responder.writeBody(
            reply.body.left(qsizetype(std::min<std::size_t>(*stall, std::size_t(reply.body.size())))));
        return true;
    }
    responder.writeBody(reply.body);
    if (QTcpSocket* socket = responder.socket()) {
        // Closes only after the pending data has been written, so the body isn't cut short.
        socket->disconnectFromHost();
    }
    return true;
}

// Returns an empty object both for a stored rule and for a failure, so the caller tells them apart
// by `error`, which is written only on failure.
QJsonObject WebLookups::control(const QJsonObject& request, std::string* error)
{
    Fields q(request);
    const std::string command = q.text("cmd");
    // Whatever command isn't "webStall" is handled as a reply rule.
    const bool stall = command == "webStall";
    std::string path;
    // A missing path is no error yet, because a clear without one empties the whole map.
    if (q.has("path")) {
        path = q.text("path");
        if (q.error().empty() && (path.empty() || path[0] != '/')) {
            q.fail("'path' needs a path starting with '/'");
        }
    }
    const bool clear = q.has("clear") && q.flag("clear");
    if (!q.error().empty()) {
        *error = q.error();
        return {};
    }
    if (clear) {
        std::lock_guard<std::mutex> lock(_mutex);
        std::size_t removed = 0;
        if (stall) {
            // exchange() swaps in an empty map and yields the old one to count; erase() by path
            // gives 0 or 1.
            removed = path.empty() ? std::exchange(_stalls, {}).size() : _stalls.erase(path);
        } else {
            removed = path.empty() ? std::exchange(_replies, {}).size() : _replies.erase(path);
        }
        return QJsonObject { { QStringLiteral("cleared"), double(removed) } };
    }
    if (path.empty()) {
        *error = "'path' is needed";
        return {};
    }
    // -1 means no limit. A bad value is only recorded here, and the checks further down return
    // before a rule is stored.
    const int times = q.has("times") ? int(q.number("times", 1, std::numeric_limits<int>::max())) : -1;
    if (stall) {
        StallRule rule;
        rule.times = times;
        if (q.has("afterBytes")) {
            rule.afterBytes = std::size_t(q.number("afterBytes", 0, std::numeric_limits<int>::max()));
        }
        if (!q.error().empty()) {
            *error = q.error();
            return {};
        }
        std::lock_guard<std::mutex> lock(_mutex);
        // The cap counts paths, so a path that already has a rule can be given a new one even when
        // the map is full.
        if (!_stalls.count(path) && _stalls.size() >= maxRules) {
            *error = "too many web stalls";
            return {};
        }
        _stalls[path] = rule;
        return {};
    }

    ReplyRule rule;
    rule.times = times;
    if (q.has("status")) {
        rule.reply.status = int(q.number("status", 100, 599));
    }
    if (q.has("contentType")) {
        const std::string type = q.text("contentType");
        if (!isHeaderText(type)) {
            q.fail("'contentType' may hold printable ASCII only");
        }
        rule.reply.contentType = QByteArray::fromStdString(type);
    }
    // Adds up the keys present, so that two sources are refused rather than one silently winning.
    // With none the body stays empty.
    const int bodies = int(q.has("body")) + int(q.has("base64")) + int(q.has("bytes"));
    if (bodies > 1) {
        q.fail("take one of 'body', 'base64' and 'bytes'");
    } else if (q.has("body")) {
        rule.reply.body = QByteArray::fromStdString(q.text("body"));
    } else if (q.has("base64")) {
        // By default Qt skips characters that aren't Base64; this option makes them an error
        // instead.
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromStdString(q.text("base64")), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            q.fail("'base64' is not Base64");
        } else {
            rule.reply.body = *decoded;
        }
    } else if (q.has("bytes")) {
        const long long size = q.number("bytes", 0, (long long)(maxGeneratedBytes));
        // After an earlier problem the rule will be refused anyway, so no bytes are generated for
        // it.
        if (q.error().empty()) {
            rule.reply.body = generatedBytes(std::size_t(size));
        }
    }
    rule.reply.noLength = q.has("noLength") && q.flag("noLength");
    // One check covers the fields read above, so a rule is stored whole or not at all.
    if (!q.error().empty()) {
        *error = q.error();
        return {};
    }
    // Locked only now, so decoding or generating a large body doesn't hold up requests, which need
    // the same mutex.
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_replies.count(path) && _replies.size() >= maxRules) {
        *error = "too many web replies";
        return {};
    }
    // Replaces an existing rule together with the uses it had left.
    _replies[path] = std::move(rule);
    return {};
}

} // namespace localplatform

/*
 * Runs an HTTPS server on the loopback address and passes each request through serve(), which
 * picks a route, builds the reply, journals it and then sends it. The exact routes are searched
 * first, then the look-up, update and client objects are asked in turn; a reply set by the control
 * for that path overrides whatever they found. start() and stop() belong on the thread that owns
 * the QHttpServer, while addRoute() and port() may be called from others, guarded by a mutex and
 * an atomic.
 */
#include "web_listener.h"

#include <utility>

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include "local_platform.h"
#include "platform_state.h"
#include "web_routes_client.h"
#include "web_routes_lookup.h"
#include "web_routes_update.h"

namespace localplatform {

namespace {

// Turns the enumerator's name, such as "Get", into the "GET" that WebRoute::method is compared
// with. valueToKey gives null for a value that is no single enumerator, so a GET or POST route
// answers such a request with 405.
std::string methodName(QHttpServerRequest::Method method)
{
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(static_cast<int>(method));
    return key ? QByteArray(key).toUpper().toStdString() : std::string("UNKNOWN");
}

// Header names compare without regard to case, as HTTP demands. The first match wins, and a
// missing header looks the same as an empty one.
QByteArray headerValue(const QHttpServerRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

// "Application/X-WWW-Form-Urlencoded; charset=utf-8" -> "application/x-www-form-urlencoded".
std::string mediaType(const QByteArray& contentType)
{
    // Without parameters indexOf gives -1 and the whole value is used. The result is lower case
    // and serve() compares by plain equality, so a route must spell its contentType in lower case.
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower().toStdString();
}

WebReply plainReply(int status, const char* text)
{
    WebReply reply;
    reply.status = status;
    reply.body = QByteArray(text) + '\n';
    return reply;
}

} // namespace

// registerRoutes() already calls addRoute() on this object, which works because _routes and its
// mutex are declared before the route objects and so are constructed first.
WebListener::WebListener(LocalPlatform& platform)
    : _platform(platform)
    , _lookups(std::make_unique<WebLookups>(platform.state().scenario()))
    , _updates(std::make_unique<WebUpdates>(platform.state().scenario().update))
    , _client(std::make_unique<WebClientRoutes>(platform.state().scenario().releaseNotes))
{
    _lookups->registerRoutes(*this);
    _client->registerRoutes(*this);
    // A company with `logo` has its square logos here, 48 and 96 pixels, as its branding names them.
    for (const CompanyEntry& company : platform.state().scenario().companies) {
        if (!company.logo) {
            continue;
        }
        // A company with id "c1" gets /logos/c1-48.png and /logos/c1-96.png. Each image is made
        // once here and held by its handler, so requests don't compress it again.
        for (const int size : { 48, 96 }) {
            const QByteArray png = generatedPng(size, size);
            addRoute("/logos/" + company.id + "-" + std::to_string(size) + ".png",
                WebRoute { "GET", "", [png](const WebRequest&) {
                              WebReply reply;
                              reply.contentType = "image/png";
                              reply.body = png;
                              return reply;
                          } });
        }
    }
}

// Defined here because unique_ptr needs the complete route types to delete them. The server
// belongs to its parent and its handler holds `this`, so stop() must run before the listener is
// destroyed.
WebListener::~WebListener() = default;

bool WebListener::start(QObject* parent, int port, const std::string& certificatePem,
    const std::string& keyPem, std::string* error)
{
    // Only a PEM-encoded RSA key loads; any other gives a null key, and start() fails before a
    // port is opened.
    const QSslKey key(QByteArray::fromStdString(keyPem), QSsl::Rsa);
    if (key.isNull()) {
        *error = "the web listener's key does not load";
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(QByteArray::fromStdString(certificatePem)));
    configuration.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto* server = new QHttpServer(parent);
    server->sslSetup(configuration);
    // No QHttpServer routes: every request comes here, so that each is journaled the same way.
    server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        serve(request, std::move(responder));
    });
    // listen() gives the port really bound, which matters when `port` is 0 and the system picks
    // one; a result of 0 means failure.
    const quint16 bound = server->listen(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (bound == 0) {
        // Without this the failed server would linger as a child of `parent`.
        delete server;
        *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + " for the web listener";
        return false;
    }
    _server = server;
    _port = bound;
    _platform.state().setWebPort(bound);
    return true;
}

void WebListener::stop()
{
    // Deleting null does nothing, so stop() may come before start() or twice. Deleting a child
    // also takes it off its parent's list, so the parent won't delete it again.
    delete _server;
    _server = nullptr;
    _port = 0;
    _platform.state().setWebPort(0);
}

int WebListener::port() const
{
    return _port.load();
}

void WebListener::addRoute(const std::string& path, WebRoute route)
{
    std::lock_guard<std::mutex> lock(_routesMutex);
    _routes[path] = std::move(route);
}

void WebListener::serve(const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    const QByteArray contentType = headerValue(request, "Content-Type");
    WebRequest web;
    web.method = methodName(request.method());
    // path() is percent-decoded, so "/files/a%20b" is matched as "/files/a b", while the query
    // below keeps its escapes.
    web.path = request.url().path().toStdString();
    web.query = request.url().query(QUrl::FullyEncoded).toStdString();
    web.contentType = mediaType(contentType);
    web.userAgent = headerValue(request, "User-Agent").toStdString();
    web.body = request.body();

    std::string allow;
    WebReply reply;
    {
        WebRoute route;
        bool found = false;
        {
            // The route is copied and the lock released before the handler runs, so a handler may
            // itself call addRoute() without deadlock.
            std::lock_guard<std::mutex> lock(_routesMutex);
            const auto it = _routes.find(web.path);
            found = it != _routes.end();
            if (found) {
                route = it->second;
            }
        }
        // The || chain stops at the first object that claims the path, so an exact route wins over
        // the others.
        found = found || _lookups->prefixRoute(web.path, &route) || _updates->route(web.path, port(), &route)
            || _client->route(web.path, &route);
        // Asked first, so a control's reply also covers unknown paths and wrong methods, and each
        // such request uses up one of its limited times.
        if (_lookups->takeReply(web.path, &reply)) {
            // The control's answer for this path.
        } else if (!found) {
            reply = plainReply(404, "not found");
        } else if (route.method != web.method) {
            reply = plainReply(405, "method not allowed");
            // Set in this branch alone, so a non-empty `allow` below marks the 405 that needs an
            // Allow header.
            allow = route.method;
        } else if (!route.contentType.empty() && route.contentType != web.contentType) {
            reply = plainReply(415, "unsupported media type");
        } else {
            // A failing route still answers.
            try {
                // A route without a handler gives the default reply, 200 with an empty body.
                reply = route.handler ? route.handler(web) : WebReply {};
            } catch (const std::exception&) {
                reply = plainReply(500, "internal error");
            }
        }
    }

    // A route's further fields; the user agent on every line that had one.
    QJsonObject extra = reply.journal;
    if (!web.userAgent.empty()) {
        extra.insert(QStringLiteral("userAgent"), QString::fromStdString(web.userAgent));
    }
    // Written before sending, so a reply that is then stalled is journaled too, with its full
    // status. The Content-Type goes in as received, parameters included.
    _platform.writeWebJournal(web.method, web.path, web.query, contentType.toStdString(),
        static_cast<std::size_t>(web.body.size()), reply.status, extra);
    // deliver() returns true once it has written the response itself; the responder must not be
    // written to again then.
    if (_lookups->deliver(web.path, reply, responder) || _updates->deliver(web.path, reply, responder)) {
        return;
    }
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
    if (allow.empty()) {
        responder.write(reply.body, { { "Content-Type", reply.contentType } }, status);
    } else {
        responder.write(reply.body,
            { { "Content-Type", reply.contentType }, { "Allow", QByteArray::fromStdString(allow) } }, status);
    }
}

} // namespace localplatform

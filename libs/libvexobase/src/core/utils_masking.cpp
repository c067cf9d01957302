/*
 * Masks user names, tokens and passwords in texts meant for the log, and strips launch links from
 * restart arguments. Paths go through regular expressions, links through QUrl where they parse and
 * through text patterns where they do not. anonymizeArguments chains the path, token and
 * credential passes, which return one item per input item, and then masks the links in that
 * result. The functions work on copies, so the caller's texts stay as they were.
 */
#include "core/utils.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include <QDir>
#include <QRegularExpression>
#include <QUrlQuery>

namespace utils {

namespace {

const QString masked = QStringLiteral("...");

QString passwordDatabaseHome()
{
    // sysconf returns -1 when the system names no limit; 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found
        || !found->pw_dir) {
        return {};
    }
    // pw_dir points into `buffer`, so the text must be copied into a QString before the function
    // returns.
    return QString::fromLocal8Bit(found->pw_dir);
}

// The running user's home folders ($HOME and the password database's entry), each as a pattern
// that matches the folder as a whole path element and keeps its parent as group 1.
const std::vector<QRegularExpression>& homeFolderPatterns()
{
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> result;
        QStringList homes;
        for (QString home : { QDir::homePath(), passwordDatabaseHome() }) {
            home = QDir::cleanPath(home);
            const qsizetype slash = home.lastIndexOf(QLatin1Char('/'));
            // The last slash splits the home folder into parent and user folder. A second source
            // naming the same folder is skipped, so it gives one pattern, not two.
            if (slash < 0 || slash == home.size() - 1 || homes.contains(home)) {
                continue; // no user folder to hide (empty, relative or "/")
            }
            homes << home;
            // For the home "/srv/people/ann" group 1 is "/srv/people/" and "ann" is what gets
            // replaced. The look-arounds keep "/srv/people/annex" from matching, and escape()
            // keeps a dot in a user name from matching any character.
            result.emplace_back(QStringLiteral("(?<![\\w.-])(%1/)%2(?![\\w.-])")
                                    .arg(QRegularExpression::escape(home.left(slash)),
                                        QRegularExpression::escape(home.mid(slash + 1))));
        }
        return result;
    }();
    return patterns;
}

const QRegularExpression& windowsUsersPattern()
{
    // The match runs to the next backslash, or to the end of the text when none follows.
    static const QRegularExpression pattern(QStringLiteral(R"(Users\\[^\\]*)"));
    return pattern;
}

const QRegularExpression& usersPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(Users\/[^\/]*)"));
    return pattern;
}

const QRegularExpression& homePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(home\/[^\/]*)"));
    return pattern;
}

const QString urlOption = QStringLiteral("--url");
const QString urlPrefix = QStringLiteral("--url=");

// A "scheme://" link, however the rest of it looks.
const QRegularExpression& linkPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return pattern;
}

// The password of a link's user info ("scheme://user:password@"), group 1 keeping what precedes it.
const QRegularExpression& userInfoPasswordPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://[^/?#@:]*):[^/?#]*@"));
    return pattern;
}

} // namespace

QStringList secretQueryKeys()
{
    return { QStringLiteral("token"), QStringLiteral("username"), QStringLiteral("password"),
        QStringLiteral("exitUrl"), QStringLiteral("magicToken"), QStringLiteral("refreshedToken") };
}

QString anonymizePath(const QString& text)
{
    QString result = text;
    // The real home folders go first, since they may lie outside "Users" and "home". The general
    // patterns then catch other users' folders; "/home/..." left by the first step comes out of
    // the last one unchanged.
    for (const QRegularExpression& home : homeFolderPatterns()) {
        result.replace(home, QStringLiteral("\\1..."));
    }
    result.replace(windowsUsersPattern(), QStringLiteral("Users\\..."));
    result.replace(usersPattern(), QStringLiteral("Users/..."));
    result.replace(homePattern(), QStringLiteral("home/..."));
    return result;
}

QStringList anonymizePaths(const QStringList& texts)
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString& text : texts) {
        result << anonymizePath(text);
    }
    return result;
}

QStringList anonymizeTokenQuery(const QStringList& arguments)
{
    static const QLatin1String token("token");
    QStringList result;
    result.reserve(arguments.size());
    for (const QString& argument : arguments) {
        // Any letter case, so "magicToken" and "refreshedToken" are cut as well.
        const qsizetype at = argument.indexOf(token, 0, Qt::CaseInsensitive);
        if (at < 0) {
            result << argument;
            continue;
        }
        // Keeps the name and one character after it, normally the "=", and drops the rest
        // including later query items: "x?magicToken=ab&lang=de" becomes "x?magicToken=...".
        result << argument.left(at + token.size() + 1) + masked;
    }
    return result;
}

QStringList anonymizeCredentialArguments(const QStringList& arguments)
{
    static const QString userOption = QStringLiteral("--username");
    static const QString passwordOption = QStringLiteral("--password");
    QStringList result;
    result.reserve(arguments.size());
    bool valueFollows = false;
    for (const QString& argument : arguments) {
        // The item after a bare option is masked whatever it looks like, so this test comes before
        // the prefix tests.
        if (valueFollows) {
            result << masked;
        } else if (argument.startsWith(userOption + QLatin1Char('='))) {
            result << userOption + QLatin1Char('=') + masked;
        } else if (argument.startsWith(passwordOption + QLatin1Char('='))) {
            result << passwordOption + QLatin1Char('=') + masked;
        } else {
            result << argument;
        }
        // Looks at the original argument even when it was just masked as a value: "--username",
        // "--password", "x" gives "--username", "...", "...", so x is hidden too.
        valueFollows = argument == userOption || argument == passwordOption;
    }
    return result;
}

QUrl anonymizeUrl(const QUrl& url, const QStringList& keys)
{
    QUrl result = url;
    if (!url.password().isEmpty()) {
        result.setPassword(QString());
    }
    // Without this return, a link that has no query would still be given one by setQuery below.
    if (!url.hasQuery()) {
        return result;
    }
    QUrlQuery query(url);
    // A snapshot of the items, because `query` is changed while they are walked.
    const auto items = query.queryItems();
    for (const QString& key : keys) {
        // Keys match in any letter case ("Token", "PASSWORD"); the first spelling is kept.
        QString spelling;
        for (const auto& item : items) {
            if (item.first.compare(key, Qt::CaseInsensitive) != 0) {
                continue;
            }
            if (spelling.isNull()) {
                spelling = item.first;
            }
            // Repeated keys collapse into one masked item, which moves to the end:
            // "?Token=a&token=b&lang=de" becomes "?lang=de&Token=...".
            query.removeAllQueryItems(item.first);
        }
        if (!spelling.isNull()) {
            query.addQueryItem(spelling, masked);
        }
    }
    result.setQuery(query);
    return result;
}

QString maskQueryValues(const QString& text, const QStringList& keys)
{
    // With no keys the pattern would be "()=[^&]*", which masks the value after any "=".
    if (keys.isEmpty()) {
        return text;
    }
    QStringList names;
    for (const QString& key : keys) {
        names << QRegularExpression::escape(key);
    }
    // Any "name=" counts, wherever it stands in the text: a text that does not parse may hide an
    // item behind anything, and masking too much leaks nothing.
    const QRegularExpression items(QStringLiteral("(%1)=[^&]*").arg(names.join(QLatin1Char('|'))),
        QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    // The value ends at the next "&" or the end of the text: "token=ab&lang=de" becomes
    // "token=...&lang=de".
    result.replace(items, QStringLiteral("\\1=..."));
    return result;
}

QString anonymizeLink(const QString& text, const QStringList& keys)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid()) {
        // The link is written out again by QUrl, so its spelling may differ from the input beyond
        // the masked parts.
        return anonymizeUrl(url, keys).toString();
    }
    QString result = maskQueryValues(text, keys);
    result.replace(userInfoPasswordPattern(), QStringLiteral("\\1@"));
    return result;
}

QStringList anonymizeArguments(const QStringList& arguments, const QStringList& keys)
{
    // The link loop relies on the order and number of items staying the same here: a link must
    // still directly follow its "--url".
    QStringList result = anonymizeCredentialArguments(anonymizeTokenQuery(anonymizePaths(arguments)));
    bool linkFollows = false;
    for (QString& argument : result) {
        const bool prefixed = argument.startsWith(urlPrefix);
        // A link passed as a plain argument (as a desktop link handler passes it) is as secret as
        // one after "--url".
        if (!linkFollows && !prefixed && !linkPattern().match(argument).hasMatch()) {
            linkFollows = argument == urlOption;
            continue;
        }
        const QString link = prefixed ? argument.mid(urlPrefix.size()) : argument;
        const QString text = anonymizeLink(link, keys);
        argument = prefixed ? urlPrefix + text : text;
        linkFollows = false;
    }
    return result;
}

QStringList restartArguments(const QStringList& arguments)
{
    QStringList result;
    bool linkFollows = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool link
            = linkFollows || argument.startsWith(urlPrefix) || linkPattern().match(argument).hasMatch();
        linkFollows = argument == urlOption;
        if (!link && !linkFollows) {
            result << argument;
        }
    }
    return result;
}

} // namespace utils

/*
 * Composes the user agent text and caches it, so reading it costs no formatting. A setter stores
 * its value, emits its own signal and then has updateUserAgentString rebuild the whole text. That
 * method signals only when the result really differs.
 */
#include "user_agent.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

UserAgent::UserAgent(QObject* parent)
    : QObject(parent)
    , _appName(QStringLiteral("MyApp"))
    , _version(QStringLiteral("1.0.0"))
    , _platform(QStringLiteral("Desktop"))
    , _customOs(QSysInfo::prettyProductName())
    , _customLanguage(QLocale::system().name())
    , _instanceHash(makeInstanceHash())
{
    updateUserAgentString();
}

// Replaces character by character without merging: "My App (beta)" becomes "My-App--beta-".
QString UserAgent::sanitizeUserAgentPart(const QString& part)
{
    // Without Unicode properties, \w means ASCII letters, digits and the underscore.
    static const QRegularExpression disallowed(QStringLiteral("[^\\w.-]"));
    QString result = part;
    return result.replace(disallowed, QStringLiteral("-"));
}

// Derived from a fresh random UUID, not from the machine or the user, so each object gets its own
// value. Eight hex digits keep 32 bits of the digest.
QString UserAgent::makeInstanceHash()
{
    const QByteArray uuid = QUuid::createUuid().toString(QUuid::WithBraces).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(uuid, QCryptographicHash::Sha256).toHex().left(8));
}

// Compares the sanitised form: with "a-b" stored, setting "a b" returns false and the caller emits
// nothing.
bool UserAgent::setPart(QString& member, const QString& value)
{
    const QString sanitized = sanitizeUserAgentPart(value);
    if (sanitized == member) {
        return false;
    }
    member = sanitized;
    return true;
}

// The text does not depend on this flag, so nothing is rebuilt.
void UserAgent::setEnabled(bool value)
{
    if (value != _enabled) {
        _enabled = value;
        emit enabledChanged();
    }
}

void UserAgent::setAppName(const QString& value)
{
    if (setPart(_appName, value)) {
        emit appNameChanged();
        updateUserAgentString();
    }
}

void UserAgent::setVersion(const QString& value)
{
    if (setPart(_version, value)) {
        emit versionChanged();
        updateUserAgentString();
    }
}

void UserAgent::setPlatform(const QString& value)
{
    if (setPart(_platform, value)) {
        emit platformChanged();
        updateUserAgentString();
    }
}

void UserAgent::setCustomOs(const QString& value)
{
    if (setPart(_customOs, value)) {
        emit customOsChanged();
        updateUserAgentString();
    }
}

void UserAgent::setCustomLanguage(const QString& value)
{
    if (setPart(_customLanguage, value)) {
        emit customLanguageChanged();
        updateUserAgentString();
    }
}

void UserAgent::setCustomString(const QString& value)
{
    if (setPart(_customString, value)) {
        emit customStringChanged();
        updateUserAgentString();
    }
}

void UserAgent::setIncludeInstanceHash(bool value)
{
    if (value != _includeInstanceHash) {
        _includeInstanceHash = value;
        emit includeInstanceHashChanged();
        updateUserAgentString();
    }
}

// Stored as given, without sanitising, so it may contain spaces and parentheses.
void UserAgent::setUserAgentOverride(const QString& value)
{
    if (value != _userAgentOverride) {
        _userAgentOverride = value;
        emit userAgentOverrideChanged();
        updateUserAgentString();
    }
}

void UserAgent::updateUserAgentString()
{
    // The override replaces only the base text; the suffixes below are still added. Override "X"
    // with custom string "beta" gives "X [beta]".
    QString text = _userAgentOverride;
    if (text.isEmpty()) {
        text = QStringLiteral("%1/%2 (%3; %4; %5)")
                   .arg(_appName, _version, _platform, _customOs, _customLanguage);
    }
    if (!_customString.isEmpty()) {
        text += QStringLiteral(" [%1]").arg(_customString);
    }
    if (_includeInstanceHash) {
        text += QStringLiteral(" #%1").arg(_instanceHash);
    }
    // While an override is set, a new application name leaves the text as it was, so this signal
    // stays quiet.
    if (text != _userAgentString) {
        _userAgentString = text;
        emit userAgentStringChanged();
    }
}

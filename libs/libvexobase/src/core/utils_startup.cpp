/*
 * Turns raw start-up input (argv, environment variables, the kernel release, locale settings) into
 * Qt values and answers version questions. Both version checks parse a text into three integers
 * and share one comparison. Missing or unreadable input gives a neutral result, such as an empty
 * string, false or 0, instead of an error.
 */
#include "core/buildinfo.h"
#include "core/utils.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <map>

#include <QDir>
#include <QLocale>
#include <QTimeZone>

namespace utils {

namespace {

struct VersionTriple {
    std::array<int, 3> parts { 0, 0, 0 };
};

// "6.8.0-45-generic" splits into "6", "8" and "0-45-generic" and gives 6, 8, 0; "6" alone gives 6,
// 0, 0.
VersionTriple parseVersion(const QString& text)
{
    VersionTriple version;
    const QStringList parts = text.split(QLatin1Char('.'));
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        qsizetype digits = 0;
        // isDigit also accepts digits of other scripts, so the limit of 128 keeps the scan to 0-9.
        while (digits < part.size() && part.at(digits).isDigit() && part.at(digits).unicode() < 128) {
            ++digits;
        }
        bool ok = false;
        const int value = part.left(digits).toInt(&ok);
        // toInt fails on an empty part and on a number too large for int; both count as 0.
        version.parts[static_cast<std::size_t>(i)] = ok ? value : 0;
    }
    return version;
}

bool atLeast(const VersionTriple& have, int major, int minor, int build)
{
    // std::array compares element by element and the first difference decides: 6.8.0 is at least
    // 5.15.100 because 6 > 5.
    return have.parts >= std::array<int, 3> { major, minor, build };
}

QString kernelRelease()
{
    utsname name {};
    if (::uname(&name) != 0) {
        return {};
    }
    return QString::fromLatin1(name.release);
}

} // namespace

QStringList argumentsToStringList(int argc, char** argv)
{
    QStringList result;
    // A null argv gives an empty list. A null entry becomes an empty string, so later arguments
    // keep their positions.
    for (int i = 0; i < argc && argv; ++i) {
        result << QString::fromUtf8(argv[i] ? argv[i] : "");
    }
    return result;
}

bool stringToBool(const QString& text)
{
    // Other texts, such as "yes" or "true" with a space around it, count as false.
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")
        || text.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
}

bool isEnvFlagSet(const char* name)
{
    if (!name || !qEnvironmentVariableIsSet(name)) {
        return false; // a missing variable counts as "0"
    }
    return stringToBool(qEnvironmentVariable(name));
}

QString applicationName()
{
    return buildinfo::productName();
}

QString osName()
{
    return QStringLiteral("linux");
}

bool isSameOs(const QString& a, const QString& b)
{
    // Only the one Linux name matches in any letter case: a Linux client must never take the
    // setup of another system.
    static const QLatin1String linuxName("linux");
    return a == b
        || (a.compare(linuxName, Qt::CaseInsensitive) == 0 && b.compare(linuxName, Qt::CaseInsensitive) == 0);
}

QStringList filterArguments(const QStringList& items, const QStringList& prefixes)
{
    QStringList result;
    for (const QString& item : items) {
        const bool drop = std::any_of(prefixes.cbegin(), prefixes.cend(),
            [&item](const QString& prefix) { return item.startsWith(prefix); });
        if (!drop) {
            result << item;
        }
    }
    return result;
}

QString filePath(const QString& folder, const QString& name)
{
    // QDir returns an absolute `name` unchanged, without the folder.
    return QDir(folder).filePath(name);
}

QString timeZoneName()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Asks for the offset in force now, so daylight saving time counts; the C locale keeps the
    // user's language out of the text.
    return QTimeZone::systemTimeZone().displayName(now, QTimeZone::OffsetName, QLocale::c());
}

QString localeLanguageTag(const QString& localeName)
{
    const QStringList languages = QLocale(localeName).uiLanguages();
    for (const QString& language : languages) {
        // Accepts the first tag with exactly two parts: "de" has no region and "zh-Hans-CN" has
        // three parts, so both are passed over, while "de-DE" is returned.
        if (language.contains(QLatin1Char('-')) && language.split(QLatin1Char('-')).size() < 3) {
            return language;
        }
    }
    return {};
}

QString defaultLanguage()
{
    static const std::map<QLocale::Language, QString> codes { { QLocale::German, QStringLiteral("de") } };
    const auto found = codes.find(QLocale::system().language());
    return found != codes.end() ? found->second : QStringLiteral("en");
}

bool isVersionAtLeast(const QString& version, int major, int minor, int build)
{
    return atLeast(parseVersion(version), major, minor, build);
}

bool isOsVersionAtLeast(int major, int minor, int build)
{
    // Read once and kept, as the running kernel does not change. If uname fails the triple is 0,
    // 0, 0, and a check for any higher version is false.
    static const VersionTriple kernel = parseVersion(kernelRelease());
    return atLeast(kernel, major, minor, build);
}

} // namespace utils

/*
 * Matches a whole text against fixed patterns anchored at both ends, so an empty text fits
 * neither.
 */
#include "base/text_patterns.h"

#include <QRegularExpression>

namespace utils {

namespace {

// Shared read-only; matching from several threads is safe.
const QRegularExpression emailPattern(
    QStringLiteral(R"(^[\w\-\+\|\^~{}!#_%&]+[\.[\w\-\+\|^~{}!#_%&]+]*@[A-Za-z0-9\-]+\.[A-Za-z0-9\-]+$)"));

const QRegularExpression urlPattern(QStringLiteral(
    R"(^(?:(?:[A-Za-z]{3,}:(?:\/\/)?)(?:[\-;:&=\+\$,\w]+@)?[A-Za-z0-9\.\-]+|(?:www\.)[A-Za-z0-9\.\-]+)(?::\d*)?(?:\S*)$)"));

} // namespace

bool isEmailAddress(const QString& text)
{
    return emailPattern.match(text).hasMatch();
}

bool isUrl(const QString& text)
{
    return urlPattern.match(text).hasMatch();
}

} // namespace utils

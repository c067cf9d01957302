/*
 * Holds one message with its text in two forms, plain and HTML, and keeps the two in step.
 * splitKeepWhitespace walks the text from one whitespace run to the next, and appendPiece turns
 * each piece between them into a link or escaped text. The constructor and setText both use this
 * path. The setters emit their signals only on a real change, and ChatModel and the views rely on
 * those signals to refresh.
 */
#include "roomstate/chat_msg.h"

#include <QRegularExpression>

#include "base/text_patterns.h"
#include "core/flog.h"

namespace chatMsgHelpers {
namespace {

const QRegularExpression& whitespaceRuns()
{
    // Compiled on first use and then shared, since the pattern is needed for each message text.
    static const QRegularExpression pattern(QStringLiteral("\\s+"));
    return pattern;
}

QString link(const QString& address, const QString& piece)
{
    // Address and visible text are both escaped, so a quote or angle bracket in the message cannot
    // end the attribute or open a tag.
    return QStringLiteral("<a href=\"") + address.toHtmlEscaped() + QStringLiteral("\">")
        + piece.toHtmlEscaped() + QStringLiteral("</a>");
}

QString escaped(const QString& piece)
{
    // Escaping comes first; the other way round the inserted <br/> would itself be escaped and
    // shown as text.
    return piece.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

// A link only to the web: another scheme (file:, smb:, ...) in remote text stays text.
bool isWebLink(const QString& piece)
{
    if (!piece.contains(QLatin1String("://"))) {
        return true;
    }
    return piece.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || piece.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

void appendPiece(QString& html, const QString& piece)
{
    if (piece.isEmpty()) {
        return;
    }
    if (utils::isUrl(piece) && isWebLink(piece)) {
        // The scheme is added to the target only; the reader still sees the piece as it was typed.
        const QString address
            = piece.contains(QLatin1String("://")) ? piece : QStringLiteral("http://") + piece;
        html += link(address, piece);
    } else if (utils::isEmailAddress(piece)) {
        html += link(QStringLiteral("mailto:") + piece, piece);
    } else {
        html += escaped(piece);
    }
}

} // namespace

QString splitKeepWhitespace(const QString& text)
{
    QString html;
    html.reserve(text.size());
    qsizetype previousEnd = 0;
    auto matches = whitespaceRuns().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Text that starts with whitespace gives an empty piece here, which appendPiece skips. For
        // "hi\n you" the loop appends "hi" and then "<br/> ", and the call after the loop adds
        // "you".
        appendPiece(html, text.mid(previousEnd, match.capturedStart() - previousEnd));
        html += escaped(match.captured());
        previousEnd = match.capturedEnd();
    }
    // The rest after the last run, or the whole text if it has no whitespace.
    appendPiece(html, text.mid(previousEnd));
    return html;
}

} // namespace chatMsgHelpers

ChatMsg::ChatMsg(const QString& fromDisplayName, const QString& initials, const ChatMsgInfo& info,
    const QDateTime& receivedAt)
    : _fromDisplayName(fromDisplayName)
    , _initials(initials)
    , _info(info)
    , _html(chatMsgHelpers::splitKeepWhitespace(info.text))
    , _receivedAt(receivedAt)
{
}

void ChatMsg::setText(const QString& text)
{
    if (text == _info.text) {
        return;
    }
    _info.text = text;
    // Both forms are updated before either signal, so a slot on textChanged already reads the
    // matching HTML.
    _html = chatMsgHelpers::splitKeepWhitespace(text);
    emit textChanged(_info.text);
    emit htmlChanged(_html);
}

void ChatMsg::setRead(bool value)
{
    if (value == _read) {
        return;
    }
    _read = value;
    emit readChanged(value);
}

void ChatMsg::setReplied(bool value)
{
    if (value == _replied) {
        return;
    }
    _replied = value;
    emit repliedChanged(value);
}

void ChatMsg::setFirstInGroup(bool value)
{
    // The group flags live in the message itself, so all proxies showing this message share them.
    // ChatMasterProxyModel sets them.
    if (value == _firstInGroup) {
        return;
    }
    _firstInGroup = value;
    emit firstInGroupChanged();
}

void ChatMsg::setLastInGroup(bool value)
{
    if (value == _lastInGroup) {
        return;
    }
    _lastInGroup = value;
    emit lastInGroupChanged();
}

std::ostream& operator<<(std::ostream& out, const ChatMsg* msg)
{
    out << "ChatMsg[";
    if (msg) {
        out << "id=" << msg->id()
            << ",time=" << msg->timestamp().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else {
        out << "nullptr";
    }
    return out << "]";
}

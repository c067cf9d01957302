#pragma once

#include <ostream>

#include <QDateTime>
#include <QObject>
#include <QString>

#include "roomstate/chat_msg_info.h"

namespace chatMsgHelpers {
// The text as HTML: cut at whitespace runs, links made of web and e-mail addresses, everything
// else escaped with line breaks as <br/>. Only http and https links (or addresses without a
// scheme, which get "http://") become links; any other "scheme://" piece stays text, so a chat
// message cannot offer file:, smb: or similar links.
QString splitKeepWhitespace(const QString& text);
} // namespace chatMsgHelpers

// One chat message as the chat views show it.
class ChatMsg : public QObject {
    Q_OBJECT
    Q_PROPERTY(ChatMsgType::Type type READ type CONSTANT)
    Q_PROPERTY(ChatMsgType::SubType subType READ subType CONSTANT)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString fromUserId READ fromUserId CONSTANT)
    Q_PROPERTY(QDateTime timestamp READ timestamp CONSTANT)
    Q_PROPERTY(QString html READ html NOTIFY htmlChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString fromDisplayName READ fromDisplayName CONSTANT)
    Q_PROPERTY(QString initials READ initials CONSTANT)
    Q_PROPERTY(QString language READ language CONSTANT)
    Q_PROPERTY(QString sourceLanguage READ sourceLanguage CONSTANT)
    Q_PROPERTY(QString subroomId READ subroomId CONSTANT)
    Q_PROPERTY(bool read READ read WRITE setRead NOTIFY readChanged)
    Q_PROPERTY(bool replied READ replied WRITE setReplied NOTIFY repliedChanged)
    Q_PROPERTY(bool firstInGroup READ firstInGroup NOTIFY firstInGroupChanged)
    Q_PROPERTY(bool lastInGroup READ lastInGroup NOTIFY lastInGroupChanged)

public:
    ChatMsg(const QString& fromDisplayName, const QString& initials, const ChatMsgInfo& info,
        const QDateTime& receivedAt);

    const ChatMsgInfo& info() const { return _info; }
    ChatMsgType::Type type() const { return _info.type; }
    ChatMsgType::SubType subType() const { return _info.subType; }
    QString id() const { return _info.msgId; }
    QString fromUserId() const { return _info.fromUserId; }
    QDateTime timestamp() const { return _info.timestamp; }
    QString html() const { return _html; }
    QString text() const { return _info.text; }
    QString fromDisplayName() const { return _fromDisplayName; }
    QString initials() const { return _initials; }
    QString language() const { return _info.language; }
    QString sourceLanguage() const { return _info.sourceLanguage; }
    QString subroomId() const { return _info.subroomId; }
    QDateTime receivedAt() const { return _receivedAt; }
    bool read() const { return _read; }
    bool replied() const { return _replied; }
    bool firstInGroup() const { return _firstInGroup; }
    bool lastInGroup() const { return _lastInGroup; }

    void setText(const QString& text);
    void setRead(bool value);
    void setReplied(bool value);
    void setFirstInGroup(bool value);
    void setLastInGroup(bool value);

    // The model gives a message that came without id an id of its own.
    void setLocalId(const QString& id) { _info.msgId = id; }

signals:
    void firstInGroupChanged();
    void lastInGroupChanged();
    void readChanged(bool read);
    void repliedChanged(bool replied);
    void textChanged(QString text);
    void htmlChanged(QString html);

private:
    QString _fromDisplayName;
    QString _initials;
    ChatMsgInfo _info;
    QString _html;
    QDateTime _receivedAt;
    bool _read = false;
    bool _replied = false;
    bool _firstInGroup = true;
    bool _lastInGroup = true;
};

// "ChatMsg[id=..,time=yyyy-MM-dd HH:mm:ss]", "ChatMsg[nullptr]"
std::ostream& operator<<(std::ostream& out, const ChatMsg* msg);

/*
 * Plain data of one received message and the enums that classify it, registered with Qt's
 * meta-object and metatype systems for use in properties and variants.
 */
#pragma once

#include <ostream>

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace ChatMsgType {
Q_NAMESPACE
enum Type : int { RoomChat = 0, Transcription = 1, Direct = 2, Invisible = 3, Unknown = 4 };
Q_ENUM_NS(Type)
enum SubType : int { ToUser = 0, ToGroup = 1, ToRoom = 2 };
Q_ENUM_NS(SubType)
} // namespace ChatMsgType

// One received chat message.
struct ChatMsgInfo {
    // May be empty on arrival; ChatModel then assigns an id such as "local-1".
    QString msgId;
    QString fromUserId;
    QString senderDisplayName;
    ChatMsgType::Type type = ChatMsgType::Unknown;
    ChatMsgType::SubType subType = ChatMsgType::ToGroup;
    QString text;
    QString subroomId;
    // Sort key and basis for grouping in the proxies, separate from the arrival time kept in
    // ChatMsg.
    QDateTime timestamp;
    QString language;
    // Differs from language when the text is a translation.
    QString sourceLanguage;

    ChatMsgInfo() = default;
    ChatMsgInfo(QString msgId, QString fromUserId, QString senderDisplayName, ChatMsgType::Type type,
        ChatMsgType::SubType subType, QString text, QString subroomId, QDateTime timestamp, QString language,
        QString sourceLanguage);
};

// "ChatMsgInfo{msgId=..,type=..,subType=..}"
std::ostream& operator<<(std::ostream& out, const ChatMsgInfo& info);

Q_DECLARE_METATYPE(ChatMsgInfo)

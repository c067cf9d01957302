/*
 * Builds a message record from its parts and prints a short form of it for the log.
 */
#include "roomstate/chat_msg_info.h"

#include <utility>

#include "core/flog.h"

// The strings are taken by value and moved into the members, so a caller passing temporaries pays
// for no extra copy.
ChatMsgInfo::ChatMsgInfo(QString msgId_, QString fromUserId_, QString senderDisplayName_,
    ChatMsgType::Type type_, ChatMsgType::SubType subType_, QString text_, QString subroomId_,
    QDateTime timestamp_, QString language_, QString sourceLanguage_)
    : msgId(std::move(msgId_))
    , fromUserId(std::move(fromUserId_))
    , senderDisplayName(std::move(senderDisplayName_))
    , type(type_)
    , subType(subType_)
    , text(std::move(text_))
    , subroomId(std::move(subroomId_))
    , timestamp(std::move(timestamp_))
    , language(std::move(language_))
    , sourceLanguage(std::move(sourceLanguage_))
{
}

// The message text, the sender and the subroom are left out of the log form.
std::ostream& operator<<(std::ostream& out, const ChatMsgInfo& info)
{
    return out << "ChatMsgInfo{msgId=" << info.msgId << ",type=" << info.type << ",subType=" << info.subType
               << "}";
}

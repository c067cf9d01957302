/*
 * Receives chat messages, turns each into a ChatMsg row and owns those objects until they are
 * removed. A message passes through sender lookup, id check and insertion, after which its change
 * signals are tied to its row and newMessage is emitted. A second message with a known id takes a
 * short path that replaces the text. Removal takes the row out of the list first and deletes the
 * object later.
 */
#include "roomstate/chat_model.h"

#include <QJSEngine>

#include "core/flog.h"
#include "roomstate/log_fields.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"

ChatModel::ChatModel(UserModel* userModel, QObject* parent)
    : ItemModelBase(QStringLiteral("chat"), parent)
    , _userModel(userModel)
    , _msgs(this)
{
}

ChatModel::~ChatModel()
{
    // ChatMsg objects are created without a QObject parent, so nothing else deletes the ones still
    // listed.
    qDeleteAll(_msgs.items());
}

int ChatModel::rowCount(const QModelIndex& parent) const
{
    return _msgs.rowCount(parent);
}

QVariant ChatModel::data(const QModelIndex& index, int) const
{
    return _msgs.itemData(index);
}

void ChatModel::addChatMsg(ChatMsgInfo chatMsgInfo)
{
    // The arrival time is kept apart from the message's own timestamp; ChatProxyModel uses it to
    // decide whether a message is new.
    addChatMsgWithTime(chatMsgInfo, QDateTime::currentDateTime());
}

void ChatModel::addChatMsgWithTime(ChatMsgInfo info, QDateTime receivedAt)
{
    User* sender = _userModel ? _userModel->getUserById(info.fromUserId) : nullptr;
    QString displayName;
    QString initials;
    if (sender) {
        displayName = sender->name();
        initials = sender->initials();
    } else {
        displayName = info.senderDisplayName.isEmpty() ? info.fromUserId : info.senderDisplayName;
        // A transcription needs a known user. This return comes before the id check, so a
        // correction to a listed transcription is also dropped once its sender is unknown.
        if (info.type == ChatMsgType::Transcription) {
            return;
        }
    }
    if (info.msgId.isEmpty()) {
        // Messages without id would all match one another and overwrite each other's text.
        info.msgId = QStringLiteral("local-") + QString::number(++_localIds);
        FLOG_WARNING << "chat message without id, adding it under a local id" << flog::objField(this)
                     << flog::field("localId", info.msgId) << printedField("chatMsg", info);
    } else if (ChatMsg* known = _msgs.getItemById(info.msgId)) {
        // The existing object keeps its name, timestamp and read state. The row is refreshed
        // through textChanged and htmlChanged, and newMessage is not emitted again.
        known->setText(info.text);
        return;
    }
    auto* msg = new ChatMsg(
        displayName, initials, info, receivedAt.isValid() ? receivedAt : QDateTime::currentDateTime());
    // A parentless QObject handed to QML could otherwise be claimed and deleted by the JavaScript
    // garbage collector while the list still holds it.
    QJSEngine::setObjectOwnership(msg, QJSEngine::CppOwnership);
    const int before = _msgs.size();
    _msgs.addItem(msg, msg->id());
    // An unchanged size means that the list did not take the object, so it is still ours to
    // delete.
    if (_msgs.size() == before) {
        FLOG_WARNING << "chat message with same id already exists in ChatModel" << flog::objField(this)
                     << printedField("newMsg", msg);
        delete msg;
        return;
    }
    // The message comes with the connection: QObject::sender() walks every connection to the model.
    const auto rowChanged = [this, msg] { msgDataChanged(msg); };
    connect(msg, &ChatMsg::readChanged, this, rowChanged);
    connect(msg, &ChatMsg::textChanged, this, rowChanged);
    connect(msg, &ChatMsg::htmlChanged, this, rowChanged);
    if (msg->type() == ChatMsgType::Transcription) {
        // The second argument marks a translation: language "de" with source language "en" gives
        // true, "en" with "en" gives false.
        emit newLanguage(msg->language(), msg->language() != msg->sourceLanguage());
    }
    emit newMessage(msg);
    emit sizeChanged();
}

void ChatModel::clearMsgs()
{
    for (ChatMsg* msg : _msgs.takeAllItems()) {
        // Deletion waits for the event loop, so code further up the call stack can finish with the
        // pointer.
        msg->deleteLater();
    }
    emit sizeChanged();
}

void ChatModel::deleteMsg(QString msgId)
{
    ChatMsg* msg = _msgs.takeItem(msgId);
    if (!msg) {
        FLOG_ERROR << "could not find message" << flog::objField(this) << flog::field("msgId", msgId);
        return;
    }
    msg->deleteLater();
    emit sizeChanged();
}

void ChatModel::itemDataChanged()
{
    // sender() is null unless a signal triggered this slot; msgDataChanged then does nothing.
    msgDataChanged(qobject_cast<ChatMsg*>(sender()));
}

void ChatModel::msgDataChanged(ChatMsg* msg)
{
    if (!msg) {
        return;
    }
    _msgs.notifyItemChanged(msg->id());
}

void ChatModel::debugTranslations() { }

void ChatModel::mockChatMsg(
    QString id, QString userId, QString chatMsg, QString displayName, QString subRoomId)
{
    ChatMsgInfo info(id, userId, displayName, ChatMsgType::RoomChat, ChatMsgType::ToGroup, chatMsg, subRoomId,
        QDateTime::currentDateTime(), QStringLiteral("en"), QStringLiteral("en"));
    addChatMsgWithTime(info, QDateTime::currentDateTime());
}

#pragma once

#include <QDateTime>
#include <QString>

#include "roomstate/chat_msg.h"
#include "roomstate/chat_msg_info.h"
#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"

class UserModel;

// The chat messages in arrival order, one ChatMsg per row, with the sender's current name and
// initials from the user model and the text as HTML. Corrections of a known message id replace
// its text in place.
class ChatModel : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(QString invisibleMarker READ invisibleMarker CONSTANT)

public:
    ChatModel(UserModel* userModel, QObject* parent);
    ~ChatModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    static QString invisibleMarker() { return QString(QChar(0x0007)); }
    ChatMsg* getMsgById(const QString& id) const { return _msgs.getItemById(id); }

    Q_INVOKABLE void debugTranslations();
    Q_INVOKABLE void mockChatMsg(
        QString id, QString userId, QString chatMsg, QString displayName, QString subRoomId);

signals:
    void newMessage(ChatMsg* msg);
    void newLanguage(QString language, bool translation);

public slots:
    void addChatMsg(ChatMsgInfo chatMsgInfo);
    void addChatMsgWithTime(ChatMsgInfo chatMsgInfo, QDateTime receivedAt);
    void clearMsgs();
    void deleteMsg(QString msgId);
    void itemDataChanged();

private:
    void msgDataChanged(ChatMsg* msg);

    UserModel* _userModel = nullptr;
    ModelItemList<ChatMsg*> _msgs;
    quint64 _localIds = 0;
};

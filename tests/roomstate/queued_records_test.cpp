// Records emitted on a worker thread reach the models on the main thread through queued
// connections, once the value types are registered.

#include <QThread>

#include <gtest/gtest.h>

#include "qmltypes/register_all_types.h"
#include "roomstate/chat_model.h"
#include "roomstate/company.h"
#include "roomstate/room_model.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user_model.h"
#include "roomstate_test_util.h"

namespace {

// Has nothing but signals. It lives on the worker thread and is the sender of the records, while
// the models stay on the main thread.
class WorkerFeed : public QObject {
    Q_OBJECT

signals:
    void userUpdate(UserInfo info, QList<MediaStreamInfo> streams);
    void newChatMsg(ChatMsgInfo info);
    void subroomUpdate(SubroomInfo info);
    void roomsUpdated(QList<RoomInfo> rooms);
    void companiesUpdated(QList<CompanyInfo> companies);
};

TEST(QueuedRecordsTest, WorkerRecordsReachTheModels)
{
    // Has to come before the connections: a queued call copies its arguments into an event and can
    // do so only for types registered under the names in the signature.
    libvexo::registerAllTypes();
    TestShutdown shutdown;
    UserModel users(shutdown.registry(), nullptr);
    // Takes the address of the user model and is therefore declared after it, so that it is
    // destroyed first.
    ChatModel chat(&users, nullptr);
    SubroomModel subrooms;
    RoomModel rooms;
    CompanyModel companies;

    QThread worker;
    WorkerFeed feed;
    // Decides where the function given to invokeMethod runs. An object with a parent could not be
    // moved, so the feed has none.
    feed.moveToThread(&worker);
    // Connected by signature, as a queued connection needs the registered type names.
    ASSERT_TRUE(QObject::connect(&feed, SIGNAL(userUpdate(UserInfo, QList<MediaStreamInfo>)), &users,
        SLOT(userUpdate(UserInfo, QList<MediaStreamInfo>)), Qt::QueuedConnection));
    ASSERT_TRUE(QObject::connect(
        &feed, SIGNAL(newChatMsg(ChatMsgInfo)), &chat, SLOT(addChatMsg(ChatMsgInfo)), Qt::QueuedConnection));
    ASSERT_TRUE(QObject::connect(&feed, SIGNAL(subroomUpdate(SubroomInfo)), &subrooms,
        SLOT(subroomUpdate(SubroomInfo)), Qt::QueuedConnection));
    ASSERT_TRUE(QObject::connect(&feed, SIGNAL(roomsUpdated(QList<RoomInfo>)), &rooms,
        SLOT(updateRooms(QList<RoomInfo>)), Qt::QueuedConnection));
    ASSERT_TRUE(QObject::connect(&feed, SIGNAL(companiesUpdated(QList<CompanyInfo>)), &companies,
        SLOT(updateCompanyList(QList<CompanyInfo>)), Qt::QueuedConnection));

    worker.start();
    // The call comes from another thread than the feed's, so it is posted and runs in the worker's
    // event loop, where all five signals are then emitted.
    QMetaObject::invokeMethod(&feed, [&feed] {
        MediaStreamInfo stream;
        stream.id = "st1";
        stream.content = StreamContent::Audio;
        // The user is sent before the message that names "u1" as its sender; queued calls to one
        // thread arrive in the order they were posted.
        emit feed.userUpdate(makeUser("u1", "Ann"), { stream });
        emit feed.newChatMsg(ChatMsgInfo("m1", "u1", "Ann", ChatMsgType::RoomChat, ChatMsgType::ToGroup, "hi",
            QString(), QDateTime::currentDateTime(), "en", "en"));
        emit feed.subroomUpdate(SubroomInfo { "g1", "Math", 1 });
        RoomInfo room;
        room.id = "r1";
        room.type = RoomType::StaticRoom;
        room.parentId = nilId();
        emit feed.roomsUpdated({ room });
        CompanyInfo company;
        company.id = "c1";
        emit feed.companiesUpdated({ company });
        // Ends the worker's event loop once this function returns. Without it the wait below would
        // never come back.
        QThread::currentThread()->quit();
    });
    // The main thread is blocked here and handles no events, so after the wait the emitted records
    // are all still queued for the models.
    ASSERT_TRUE(worker.wait());
    // Delivers the queued calls; before this line the models are empty.
    QCoreApplication::processEvents();

    ASSERT_NE(users.getUserById("u1"), nullptr);
    EXPECT_EQ(users.getUserById("u1")->name(), "Ann");
    ASSERT_NE(chat.getMsgById("m1"), nullptr);
    EXPECT_EQ(chat.getMsgById("m1")->text(), "hi");
    ASSERT_NE(subrooms.getSubroom("g1"), nullptr);
    EXPECT_EQ(subrooms.getSubroom("g1")->name(), "Math");
    EXPECT_NE(rooms.getRoom("r1"), nullptr);
    EXPECT_NE(companies.getCompanyById("c1"), nullptr);
}

} // namespace

#include "queued_records_test.moc"

// In-app notifications: the manager's rows and signal, their removal with their context, and the
// proxy sorted by creation time.

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include "appmodels/notification_manager.h"
#include "appmodels/notification_proxy_model.h"
#include "log_capture.h"
#include "model_tester.h"
#include "spin_until.h"

namespace {

using Priority = NotificationInfo::Priority;

// Reads the row through data(), which hands the notification over as a QObject pointer, so the
// same helper works on the manager and on the proxy. The cast gives null when the row holds no
// NotificationInfo, and titles() dereferences the result unchecked, so it relies on the rows in
// range being filled.
NotificationInfo* infoAt(const QAbstractItemModel& model, int row)
{
    return qobject_cast<NotificationInfo*>(model.data(model.index(row, 0)).value<QObject*>());
}

QStringList titles(const QAbstractItemModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row) {
        list << infoAt(model, row)->title();
    }
    return list;
}

// Lets the test make an index past the last row, as a view holding a stale index would.
class OpenManager : public NotificationManager {
public:
    using QAbstractItemModel::createIndex;
};

// The manager is declared before the tester and the spy because both are built on its address.
// Members are destroyed in reverse, so the observers go first.
class Notifications : public ::testing::Test {
protected:
    // The capture is one object for the whole process. Without clearing it, the counts by message
    // would include records of earlier tests.
    void SetUp() override { LogCapture::instance().clear(); }

    OpenManager manager;
    ModelTester tester { &manager };
    QSignalSpy received { &manager, &NotificationManager::notificationReceived };
};

TEST_F(Notifications, NotifyAddsARowAndAnnouncesIt)
{
    NotificationContext context;
    // A null context is refused before a row or a signal comes of it.
    manager.notify(nullptr, NotificationType::Error, Priority::Priority_High, "ignored", "");
    EXPECT_EQ(manager.rowCount(), 0);
    EXPECT_TRUE(received.isEmpty());

    // This overload takes no type. The notification gets Discreet, as checked below.
    manager.notify(&context, Priority::Priority_Low, "copied", "");
    manager.notify(
        &context, NotificationType::Warning, Priority::Priority_Max, "camera removed", "USB camera");
    ASSERT_EQ(manager.rowCount(), 2);
    ASSERT_EQ(received.size(), 2);

    NotificationInfo* first = infoAt(manager, 0);
    ASSERT_NE(first, nullptr);
    // The spy indexes emissions first and arguments second, so [0][0] is the first argument of the
    // first signal. It must be the very object stored in row 0, not an equal one.
    EXPECT_EQ(received[0][0].value<NotificationInfo*>(), first);
    EXPECT_EQ(first->type(), NotificationType::Discreet);
    EXPECT_EQ(first->priority(), Priority::Priority_Low);
    EXPECT_EQ(first->context(), &context);
    EXPECT_TRUE(QRegularExpression("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$")
                    .match(first->id())
                    .hasMatch());
    NotificationInfo* second = infoAt(manager, 1);
    EXPECT_EQ(second->type(), NotificationType::Warning);
    EXPECT_EQ(second->message(), "USB camera");
    EXPECT_NE(first->id(), second->id());
    EXPECT_EQ(manager.roleNames().value(Qt::DisplayRole), "notification");

    // Past the end: a null notification, not an invalid variant.
    const QVariant beyond = manager.data(manager.createIndex(5, 0));
    EXPECT_TRUE(beyond.isValid());
    EXPECT_EQ(beyond.value<NotificationInfo*>(), nullptr);
    // An invalid index, unlike one past the end, does give an invalid variant.
    EXPECT_FALSE(manager.data(QModelIndex()).isValid());
}

TEST_F(Notifications, AContextTakesItsNotificationsAlong)
{
    NotificationContext app;
    // Held by pointer so that this context can end in mid-test while app lives on.
    auto video = std::make_unique<NotificationContext>();
    manager.notify(&app, Priority::Priority_Default, "a1", "");
    manager.notify(video.get(), Priority::Priority_Default, "v1", "");
    manager.notify(&app, Priority::Priority_Default, "a2", "");
    manager.notify(video.get(), Priority::Priority_Default, "v2", "");
    // The rows are a1, v1, a2, v2, so row 1 is v1. The pointer serves for attaching the spy and
    // must not be used once the context is gone.
    NotificationInfo* v1 = infoAt(manager, 1);
    QSignalSpy contextChanged(v1, &NotificationInfo::contextChanged);
    QSignalSpy removed(&manager, &QAbstractItemModel::rowsRemoved);

    // The context change is expected during the reset itself, before the event loop runs. The rows
    // may go later, hence the wait that follows.
    video.reset();
    EXPECT_EQ(contextChanged.size(), 1);
    ASSERT_TRUE(spinUntil([&] { return manager.rowCount() == 2; }));
    EXPECT_EQ(titles(manager), (QStringList { "a1", "a2" }));
    ASSERT_EQ(removed.size(), 2);
    for (const auto& call : removed) {
        // Arguments 1 and 2 of rowsRemoved are the first and last row of the range. The video rows
        // are 1 and 3 with a2 between them, so they must go as two removals of one row each.
        EXPECT_EQ(call[1].toInt(), call[2].toInt());
    }
    EXPECT_TRUE(
        LogCapture::instance().withMessage("destroyed notification is missing from the model").empty());
}

TEST_F(Notifications, AForeignDestroyedObjectIsReported)
{
    NotificationContext context;
    manager.notify(&context, Priority::Priority_Default, "kept", "");
    QObject stranger;
    // The slot is called by its name, so renaming it makes invokeMethod return false and fails
    // here. The manager lives on this thread, so the call has finished when the row count is read.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(&manager, "onNotificationInfoDestroyed", Q_ARG(QObject*, &stranger)));
    EXPECT_EQ(manager.rowCount(), 1);
    const auto records
        = LogCapture::instance().withMessage("destroyed notification is missing from the model");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].hasField("obj"));
}

TEST_F(Notifications, TheProxySortsByCreationTimeAndTakesOnlyAManager)
{
    NotificationProxyModel proxy;
    ModelTester proxyTester(&proxy);
    QStandardItemModel other;
    proxy.setSourceModel(&other);
    EXPECT_EQ(proxy.sourceModel(), nullptr);
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("NotificationProxyModel only accepts NotificationsManager as source")
                  .size(),
        1u);

    proxy.setSourceModel(&manager);
    // A refused model leaves the accepted source in place instead of clearing it.
    proxy.setSourceModel(&other);
    EXPECT_EQ(proxy.sourceModel(), &manager);

    QSignalSpy forwarded(&proxy, &NotificationProxyModel::notificationReceived);
    NotificationContext context;
    manager.notify(&context, Priority::Priority_Default, "first", "");
    // A later creation time for the second, whatever the clock's resolution.
    ASSERT_TRUE(spinUntil([&] { return QDateTime::currentDateTime() > infoAt(manager, 0)->createdAt(); }));
    manager.notify(&context, Priority::Priority_Default, "second", "");
    EXPECT_EQ(forwarded.size(), 2);
    EXPECT_EQ(proxy.size(), 2);
    EXPECT_EQ(titles(proxy), (QStringList { "first", "second" }));
    proxy.setSortOrder(Qt::DescendingOrder);
    EXPECT_EQ(titles(proxy), (QStringList { "second", "first" }));
}

TEST_F(Notifications, TheManagerDeletesWhatIsLeft)
{
    NotificationContext context;
    QPointer<NotificationInfo> info;
    {
        // The inner scope ends the manager while the context still lives, so the deletion seen
        // through the QPointer comes from the manager and not from the context.
        NotificationManager local;
        local.notify(&context, Priority::Priority_Default, "t", "");
        info = qobject_cast<NotificationInfo*>(local.data(local.index(0, 0)).value<QObject*>());
        ASSERT_TRUE(info);
    }
    EXPECT_TRUE(info.isNull());
    EXPECT_TRUE(
        LogCapture::instance().withMessage("destroyed notification is missing from the model").empty());
}

} // namespace

// The snackbar stack on the real client: a notification the client raises on the home view (a
// company switch the platform refuses) reaches the stack of the application-state views and
// stays there five seconds of wall-clock time. One fresh start per entry.

#include <QDateTime>
#include <QJsonObject>
#include <QQuickItem>

#include "app.h"
#include "test_client.h"

namespace {

class SnackbarMessages : public ClientTest {
protected:
    bool insideStack(QQuickItem* item) const
    {
        QQuickItem* stack = client.item(QStringLiteral("appStateViewsSnackbarMessages"));
        for (QQuickItem* parent = item; parent; parent = parent->parentItem()) {
            if (parent == stack)
                return true;
        }
        return false;
    }
};

TEST_F(SnackbarMessages, RefusedCompanySwitchAtHomeShowsItsNotification)
{
    const QString failed = QStringLiteral("Failed to switch company");
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.waitForViewState(AppState::Home));
    // The first home view of the run offers the switch by itself.
    ASSERT_TRUE(client.waitFor([&] {
        QQuickItem* button = client.item(QStringLiteral("buttonSelectCompany_second-company"));
        return button && button->isVisible();
    }));
    const QJsonObject reply = client.platformControl(QJsonObject {
        { QStringLiteral("cmd"), QStringLiteral("fail") },
        { QStringLiteral("method"), QStringLiteral("/authentication.AuthenticationService/authenticate") },
        { QStringLiteral("grpcStatus"), 7 }, { QStringLiteral("times"), 5 } });
    ASSERT_TRUE(reply.value(QStringLiteral("ok")).toBool());

    ASSERT_TRUE(client.click(QStringLiteral("buttonSelectCompany_second-company")));
    ASSERT_TRUE(client.waitFor([&] {
        for (const testclient::Notification& notification : client.notifications()) {
            if (notification.title == failed)
                return true;
        }
        return false;
    })) << "the client raised no notification";
    // The card of the stack, off the stage, shows it as an error.
    QQuickItem* card = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        card = client.item(QStringLiteral("snackbarNotificationManager"));
        return card && card->isVisible() && card->opacity() > 0.99;
    }));
    EXPECT_TRUE(insideStack(card));
    QObject* title = card->property("title").value<QObject*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), failed);
    EXPECT_EQ(card->property("type").toInt(), 3);
    // The card's five seconds start when the notification arrives.
    QObject* notification = card->property("notification").value<QObject*>();
    ASSERT_NE(notification, nullptr);
    const qint64 arrived = notification->property("createdAt").toDateTime().toMSecsSinceEpoch();
    ASSERT_GT(arrived, 0);
    EXPECT_EQ(client.eval(QStringLiteral("App.clientService.companyId")).toString(),
        QStringLiteral("demo-company"));

    // Five seconds later, not sooner, it leaves.
    ASSERT_TRUE(client.waitFor([&] { return !card->property("show").toBool(); }, 20000));
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - arrived, 5000);
    EXPECT_TRUE(client.waitFor([&] { return !card->isVisible(); }));
}

} // namespace

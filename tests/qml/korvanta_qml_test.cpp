// The Quick Test runner of the client's QML modules, set up as the client sets up its engine: the
// client's real application object (its QML singleton, the shell's types, the catalogue of the
// "Language" setting), the static plugins of the component library and of the client's modules,
// the resource import path and the native types. It runs on a private session bus
// (tools/with-session-bus.sh), as the application object reaches the bus.

#include <QFile>
#include <QQmlEngine>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "qml_test_app.h"
#include "roomstate/user_info.h"
#include "roomstate/user_model.h"

namespace {

// What the tests need beyond QML.
class KorvantaTestHelper : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE QString readResource(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Adds a participant to a user model, or updates the one with that id, as the user stream
    // would: "id" and the UserInfo field names; a user is connected unless "state" says otherwise.
    Q_INVOKABLE bool updateUser(QObject* model, const QVariantMap& fields) const
    {
        auto* users = qobject_cast<UserModel*>(model);
        if (!users || fields.value(QStringLiteral("id")).toString().isEmpty()) {
            return false;
        }
        const auto flag = [&fields](const char* name) { return fields.value(QLatin1String(name)).toBool(); };
        UserInfo info;
        info.id = fields.value(QStringLiteral("id")).toString();
        info.name = fields.value(QStringLiteral("name"), info.id).toString();
        info.city = fields.value(QStringLiteral("city")).toString();
        info.subroomId = fields.value(QStringLiteral("subroomId")).toString();
        info.self = flag("self");
        info.vip = flag("vip");
        info.admin = flag("admin");
        info.canPromote = flag("canPromote");
        info.canScreenshare = flag("canScreenshare");
        info.audioAllowed = flag("audioAllowed");
        info.videoAllowed = flag("videoAllowed");
        info.chatAllowed = flag("chatAllowed");
        info.inWaitingRoom = flag("inWaitingRoom");
        info.stageAppearanceTime = fields.value(QStringLiteral("stageAppearanceTime")).toLongLong();
        info.handState = static_cast<UserHandState::State>(
            fields.value(QStringLiteral("handState"), int(UserHandState::Hidden)).toInt());
        info.handStateChangeTime = fields.value(QStringLiteral("handStateChangeTime")).toLongLong();
        info.state = static_cast<UserState::Enum>(
            fields.value(QStringLiteral("state"), int(UserState::Connected)).toInt());
        users->userUpdate(info);
        return true;
    }

    Q_INVOKABLE void clearUsers(QObject* model) const
    {
        if (auto* users = qobject_cast<UserModel*>(model)) {
            users->clearUsers();
        }
    }
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonType<KorvantaTestHelper>("KorvantaTest", 1, 0, "KorvantaTestHelper",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return new KorvantaTestHelper; });
    }
};

} // namespace

int main(int argc, char** argv)
{
    Setup setup;
    return qmltest::runWithApp(argc, argv, "korvanta", nullptr, &setup);
}

#include "korvanta_qml_test.moc"

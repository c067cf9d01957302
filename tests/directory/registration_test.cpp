/*
 * Registers the QML types and compiles small inline components to learn which of them QML may
 * create. Proxy models must instantiate, the other listed types must refuse with a fixed reason,
 * and enum values and meta-type names must resolve. Registration runs first, since the import and
 * the name lookups depend on it.
 */
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include "qmltypes/register_all_types.h"

namespace {

TEST(DirectoryRegistrationTest, TypesResolveAndUncreatableOnesRefuse)
{
    libvexo::registerAllTypes();
    QQmlEngine engine;

    for (const char* creatable : { "FlatPlatformRoomStructureModel", "FlatPlatformUserProxyModel",
             "LanguageProxyModel", "MeetingProxyModel", "PlatformUserProxyModel", "ToolboxCardProxyModel",
             "ToolboxOptionProxyModel" }) {
        SCOPED_TRACE(creatable);
        QQmlComponent component(&engine);
        // Each pass compiles one import line and one empty element, such as "LanguageProxyModel
        // {}", so a failure belongs to that type alone.
        component.setData(QByteArray("import qtvexo 1.0\n") + creatable + " {}\n", QUrl());
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << component.errorString().toStdString();
    }

    for (const char* uncreatable : { "FlatPlatformUserModel", "LanguageModel", "Meeting", "MeetingManager",
             "MeetingModel", "PlatformManager", "PlatformUser", "PlatformUserModel", "PlatformUserRoom",
             "PlatformUserWithRoom", "ToolboxCard", "ToolboxCardModel", "ToolboxManager", "ToolboxOption",
             "ToolboxOptionModel", "TranscriptionManager", "MeetingState", "ToolboxOptionStyle",
             "ToolboxOptionType" }) {
        SCOPED_TRACE(uncreatable);
        QQmlComponent component(&engine);
        component.setData(QByteArray("import qtvexo 1.0\n") + uncreatable + " {}\n", QUrl());
        std::unique_ptr<QObject> object(component.create());
        EXPECT_FALSE(object);
        // An unknown type name would also give a null object; the reason text shows that the type
        // is registered and refused deliberately.
        EXPECT_TRUE(component.errorString().contains(QStringLiteral("Provided by the dark side")))
            << component.errorString().toStdString();
    }

    QQmlComponent enums(&engine);
    enums.setData(R"(
        import QtQml
        import qtvexo 1.0
        QtObject {
            property int ongoing: MeetingState.Ongoing
            property int context: ToolboxOptionType.Context
            property int danger: ToolboxOptionStyle.Danger
        })",
        QUrl());
    std::unique_ptr<QObject> object(enums.create());
    // Stops here on failure, because the lines below dereference the object.
    ASSERT_TRUE(object) << enums.errorString().toStdString();
    EXPECT_EQ(object->property("ongoing").toInt(), 1);
    EXPECT_EQ(object->property("context").toInt(), 5);
    EXPECT_EQ(object->property("danger").toInt(), 3);

    // fromName looks types up by text, so each spelling has to match the registered one exactly,
    // including pointers and template arguments.
    for (const char* name : { "MeetingInfo", "PlatformUserInfo", "ToolboxCardInfo", "ToolboxOptionInfo",
             "QList<MeetingInfo>", "QList<PlatformUserInfo>", "QList<PlatformUserWithRoom*>",
             "QList<ToolboxCardInfo>", "QList<ToolboxOptionInfo>", "QSet<QString>", "MeetingState::State" }) {
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
    }
}

} // namespace

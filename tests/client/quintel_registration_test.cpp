/*
 * Checks type registration and the helpers around it, mostly by compiling small inline QML
 * documents in an engine local to the test. The registration functions run first, since the
 * imports in those documents resolve only against registered modules. The palette, the installed
 * translators and the settings bypass belong to the whole process rather than to one engine. For
 * that reason the tests that install a translator or turn the bypass on undo this in their last
 * lines.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTranslator>

#include "qmltypes/register_all_types.h"
#include "qmltypes/translator_helper.h"
#include "registration/register_quintel_types.h"
#include "settings/dyn_settings.h"

namespace {

TEST(QuintelRegistration, LinkColourScreenAndStyle)
{
    registerQuintelTypes();

    const QPalette palette = QGuiApplication::palette();
    // A palette keeps a separate colour for each group, so a link colour set for the active group
    // alone would fail here; the trace tells which group did.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        SCOPED_TRACE(static_cast<int>(group));
        EXPECT_EQ(palette.color(group, QPalette::Link), QColor(QStringLiteral("#0088CC")));
    }
    EXPECT_EQ(QQuickStyle::name(), "Basic");

    QQmlEngine engine;
    QQmlComponent refused(&engine);
    // An unknown module or type would be an error as well, so the message is matched too: it shows
    // that QScreen is registered but refused for creation.
    refused.setData("import Quintel 1.0\nQScreen {}\n", QUrl());
    EXPECT_TRUE(refused.isError());
    EXPECT_TRUE(refused.errorString().contains("This type is not creatable from Qml"))
        << refused.errorString().toStdString();

    // The revisioned members of the registered Qt types are usable under Quintel.
    QQmlComponent item(&engine);
    item.setData("import QtQuick\nimport Quintel 1.0\nItem { property QtObject s: null }\n", QUrl());
    std::unique_ptr<QObject> created(item.create());
    EXPECT_NE(created, nullptr) << item.errorString().toStdString();
}

TEST(TranslatorHelper, AnnouncesTheLanguageAlsoAfterAFailedInstall)
{
    TranslatorHelper* helper = TranslatorHelper::instance();
    EXPECT_EQ(helper, TranslatorHelper::instance());
    QSignalSpy spy(helper, &TranslatorHelper::languageChanged);

    QTranslator empty; // nothing loaded: the application refuses it
    helper->installTranslator(&empty);
    EXPECT_EQ(spy.count(), 1);

    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/korvanta-en")));
    helper->installTranslator(&english);
    // The spy counts from its creation, so 2 means one signal for the refused translator and one
    // for the loaded one.
    EXPECT_EQ(spy.count(), 2);
    QCoreApplication::removeTranslator(&english);
}

TEST(ClientProgramTypes, BuildEnvironmentReadableFromQml)
{
    libvexo::registerAllTypes();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQml\nimport qtvexo 1.0\nQtObject { property int env: BuildEnv.Production }\n", QUrl());
    std::unique_ptr<QObject> created(component.create());
    ASSERT_NE(created, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(created->property("env").toInt(), 4);
    // The enum value read above does not prove this: lookup by name needs the type in the
    // meta-type system too.
    EXPECT_TRUE(QMetaType::fromName("BuildEnv::Type").isValid());
}

// Every decorated object gets a DynSettings of its own as its child, which goes with it.
TEST(NativeTypes, DynSettingsAttachedToEachObjectAndGoneWithIt)
{
    libvexo::registerAllTypes();
    DynSettings::setGlobalBypassSettings(true);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport qtvexo\nQtObject {\n"
                      "    property QtObject first: QtObject { DynSettings.filename: \"first.ini\" }\n"
                      "    property QtObject second: QtObject { DynSettings.filename: \"second.ini\" }\n"
                      "}\n",
        QUrl());
    // The caller owns what create() returns; declared after the engine, the root is destroyed
    // before it.
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    QObject* first = root->property("first").value<QObject*>();
    QObject* second = root->property("second").value<QObject*>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // With false nothing is created on demand, so a non-null result comes from the document
    // itself. The QPointer turns null when its object dies, which makes the check after the delete
    // possible.
    QPointer<DynSettings> firstSettings
        = qobject_cast<DynSettings*>(qmlAttachedPropertiesObject<DynSettings>(first, false));
    auto* secondSettings
        = qobject_cast<DynSettings*>(qmlAttachedPropertiesObject<DynSettings>(second, false));
    ASSERT_NE(firstSettings, nullptr);
    ASSERT_NE(secondSettings, nullptr);
    EXPECT_NE(firstSettings.data(), secondSettings);
    EXPECT_EQ(firstSettings->parent(), first);
    EXPECT_EQ(firstSettings->filename(), "first.ini");
    EXPECT_EQ(secondSettings->filename(), "second.ini");
    // The root sets no DynSettings property, so it has none; passing true here would create one.
    EXPECT_EQ(qmlAttachedPropertiesObject<DynSettings>(root.get(), false), nullptr);

    delete first;
    EXPECT_TRUE(firstSettings.isNull());
    EXPECT_EQ(secondSettings->filename(), "second.ini");
    DynSettings::setGlobalBypassSettings(false);
}

} // namespace

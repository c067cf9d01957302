/*
 * Tests how CoreSettings stores, normalises and applies its values. Each test starts with a new
 * CoreSettings on a deleted settings file and drives it through its setters or through the raw
 * entries by key. Results are read back from the entries, from the log records that LogCapture
 * collects, from environment variables and from Qt's translations. The log, the environment and
 * the translator outlive a single CoreSettings, so tests clear the log or unset a variable before
 * they count or compare.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>

#include <memory>

#include "app_core/core_settings.h"
#include "log_capture.h"
#include "qmltypes/translator_helper.h"
#include "scoped_env.h"
#include "settings/dyn_settings.h"
#include "settings/setting.h"

namespace {

// Deleting this path gives a fresh start because it is resolved from the file name that
// CoreSettings itself declares.
QString iniPath()
{
    return DynSettings::resolvePath(QString::fromLatin1(CoreSettings::fileName));
}

class CoreSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file has to go before the object is built, or values left by an earlier run would be
        // read in place of the defaults. The log is cleared before construction too, so records
        // written by the constructor stay visible to the test.
        QFile::remove(iniPath());
        LogCapture::instance().clear();
        own = std::make_unique<CoreSettings>();
    }
    void TearDown() override
    {
        // The settings write pending changes when they are destroyed. Removing the file first
        // would let that write create it again for the next test.
        own.reset();
        QFile::remove(iniPath());
    }

    // An unknown key yields a null entry, which is dereferenced here, so pass keys that exist.
    QVariant read(const char* key) const { return settings().entry(QString::fromLatin1(key))->value(); }
    std::vector<CapturedRecord> logged(const char* message) const
    {
        return LogCapture::instance().withMessage(message);
    }

    // The reference ends with the object behind it. After own is reset and rebuilt, call this
    // again and do not keep an older reference.
    CoreSettings& settings() const { return *own; }

    std::unique_ptr<CoreSettings> own;
};

TEST_F(CoreSettingsTest, FreshInstallationReadsTheDefaults)
{
    // The count covers the whole set of entries, so adding or removing a setting means changing
    // this number as well.
    EXPECT_EQ(settings().settings()->count(), 16);
    EXPECT_EQ(read("Language").toString(), "");
    EXPECT_EQ(read("DeployChannel").toString(), "stable");
    EXPECT_FALSE(settings().welcomeAccepted());
    EXPECT_FALSE(read("LoginCredentialsSaved").toBool());
    EXPECT_FALSE(read("VerboseLog").toBool());
    EXPECT_TRUE(read("CommunicationDeviceAutoConnectEnabled").toBool());
    EXPECT_EQ(read("ProxyMode").toString(), "");
    EXPECT_EQ(read("ProxyManualPort").toInt(), 0);
    EXPECT_DOUBLE_EQ(read("VoiceActivationLevel").toDouble(), 0.45);
    EXPECT_DOUBLE_EQ(read("VoiceActivationLevelWithDenoiser").toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(read("VolumeOutputLevel").toDouble(), 1.0);
    EXPECT_EQ(settings().renderBackend(), "");
    EXPECT_FALSE(settings().legacyBitBltMode());
    EXPECT_TRUE(settings().enableVsync());
    EXPECT_EQ(settings().entry(QStringLiteral("NotACoreKey")), nullptr);
}

TEST_F(CoreSettingsTest, WelcomeIsAcceptedOnlyByOne)
{
    // The value 2 goes in through the raw entry because the setter takes a bool. It shows that
    // acceptance is a comparison with 1 and not a test for non-zero. The setter's result tells
    // whether the stored value changed: 2 to 1 gives true, 1 to 1 gives false.
    settings().entry(QStringLiteral("AcceptedWelcome"))->setValue(2);
    EXPECT_FALSE(settings().welcomeAccepted());
    EXPECT_TRUE(settings().setWelcomeAccepted(true));
    EXPECT_EQ(read("AcceptedWelcome").toInt(), 1);
    EXPECT_FALSE(settings().setWelcomeAccepted(true));
    EXPECT_TRUE(settings().setWelcomeAccepted(false));
    EXPECT_EQ(read("AcceptedWelcome").toInt(), 0);
}

TEST_F(CoreSettingsTest, ValuesSurviveTheNextStart)
{
    settings().setWelcomeAccepted(true);
    settings().setRenderBackend(QStringLiteral("OpenGL"));
    own.reset(); // pending changes are written when the settings go
    own = std::make_unique<CoreSettings>();
    EXPECT_TRUE(settings().welcomeAccepted());
    EXPECT_EQ(settings().renderBackend(), "opengl");
}

TEST_F(CoreSettingsTest, RenderBackendNamesReadInTheirListForm)
{
    // The stored text is written through the entry, past setRenderBackend, so that the normalising
    // done on reading is what gets tested.
    struct Row {
        const char* stored;
        const char* read;
        bool warned;
    };
    const Row rows[] = {
        { "OpenGL", "opengl", false },
        { "VULKAN", "vulkan", false },
        { "d3d12", "d3d12", false },
        { "", "", false },
        { "directx9", "", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // Without this, a warning from an earlier row would be counted again. The backend is also
        // read just once per row, since the expected count is exact.
        LogCapture::instance().clear();
        settings().entry(QStringLiteral("RenderBackend"))->setValue(QString::fromLatin1(row.stored));
        EXPECT_EQ(settings().renderBackend(), row.read);
        const auto warnings
            = logged("invalid render backend from setting value. Will use default for platform.");
        EXPECT_EQ(warnings.size(), row.warned ? 1u : 0u);
        if (row.warned) {
            EXPECT_EQ(warnings[0].field("value"), row.stored);
        }
    }
}

TEST_F(CoreSettingsTest, WritingAnUnknownBackendStoresAutomatic)
{
    EXPECT_TRUE(settings().setRenderBackend(QStringLiteral("Software")));
    EXPECT_EQ(read("RenderBackend").toString(), "software");
    EXPECT_FALSE(settings().setRenderBackend(QStringLiteral("software")));
    // The unknown name becomes the empty string before the comparison: "software" to "" is a
    // change and returns true, while the second "glide" is again "" against "" and returns false.
    EXPECT_TRUE(settings().setRenderBackend(QStringLiteral("glide")));
    EXPECT_EQ(read("RenderBackend").toString(), "");
    EXPECT_FALSE(settings().setRenderBackend(QStringLiteral("glide")));
}

TEST_F(CoreSettingsTest, VsyncIsOnlyEverSwitchedOff)
{
    // The variable starts unset, so its presence later can be put down to the settings.
    const ScopedEnv clean("QSG_NO_VSYNC", std::nullopt);
    settings().applyVsyncSetting();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QSG_NO_VSYNC"));
    ASSERT_EQ(logged("vsync").size(), 1u);
    EXPECT_EQ(logged("vsync")[0].field("enabled"), "yes");

    // This setter applies the value at once, without a separate call to applyVsyncSetting.
    EXPECT_TRUE(settings().setEnableVsync(false));
    EXPECT_EQ(qgetenv("QSG_NO_VSYNC"), "1");
    EXPECT_EQ(logged("vsync").back().field("enabled"), "no");
    EXPECT_FALSE(settings().setEnableVsync(false));

    // True reports that the stored value changed. The variable still reads "1" because switching
    // vsync on does not remove it.
    EXPECT_TRUE(settings().setEnableVsync(true));
    EXPECT_EQ(qgetenv("QSG_NO_VSYNC"), "1");
}

TEST_F(CoreSettingsTest, BitBltModeIsAlwaysWritten)
{
    const ScopedEnv clean("QT_D3D_NO_FLIP", std::nullopt);
    // Unlike vsync, the default is written out as well: off gives "0" and not an unset variable.
    settings().applyBitBltMode();
    EXPECT_EQ(qgetenv("QT_D3D_NO_FLIP"), "0");
    EXPECT_TRUE(settings().setLegacyBitBltMode(true));
    EXPECT_FALSE(settings().setLegacyBitBltMode(true));
    EXPECT_EQ(qgetenv("QT_D3D_NO_FLIP"), "0"); // the running process keeps its mode
    settings().applyBitBltMode();
    EXPECT_EQ(qgetenv("QT_D3D_NO_FLIP"), "1");
}

// Offscreen, with no display to reach: OpenGL cannot be made current, nothing else is applied.
TEST_F(CoreSettingsTest, RenderTableWithoutADisplay)
{
    // With a display the OpenGL probe could succeed and select a backend for the whole process, so
    // the test stops here if one is configured.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY"));
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    // rhiImpl is compared with the logged probe field only when probed is true; the zeros in the
    // other rows are placeholders.
    struct Row {
        const char* backend;
        const char* error;
        bool probed;
        int rhiImpl;
    };
    const Row rows[] = {
        { "opengl", "user selected render backend is not available! falling back to default backend.", true,
            2 },
        { "d3d11", "user selected render backend is not available! falling back to default backend.", true,
            3 },
        { "d3d12", "user selected render backend is not available! falling back to default backend.", true,
            5 },
        { "vulkan", "vulkan render backend not implemented, use default", false, 0 },
        { "metal", "metal render backend not implemented, use default", false, 0 },
        { "software", "software render backend not implemented, use default", false, 0 },
    };
    // The graphics API is a static of QQuickWindow, shared by the process. Comparing it after each
    // row shows that a rejected backend left no trace.
    const QSGRendererInterface::GraphicsApi before = QQuickWindow::graphicsApi();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.backend);
        settings().setRenderBackend(QString::fromLatin1(row.backend));
        // Cleared after the setter, so the exact counts below cover applyRenderBackend alone.
        LogCapture::instance().clear();
        settings().applyRenderBackend(QStringLiteral("gpu: test adapter"));
        EXPECT_EQ(logged("gpu: test adapter").size(), 1u);
        const auto probes = logged("probing user selected render backend");
        ASSERT_EQ(probes.size(), row.probed ? 1u : 0u);
        if (row.probed) {
            EXPECT_EQ(probes[0].field("rhiImpl"), std::to_string(row.rhiImpl));
        }
        const auto errors = logged(row.error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].level, flog::error_level);
        EXPECT_EQ(errors[0].field("backend"), row.backend);
        EXPECT_TRUE(logged("apply user selected render backend").empty());
        EXPECT_EQ(QQuickWindow::graphicsApi(), before);
    }

    // An empty backend means automatic, and the adapter text is empty too, so nothing at all may
    // be logged.
    settings().setRenderBackend(QString());
    LogCapture::instance().clear();
    settings().applyRenderBackend(QString());
    EXPECT_TRUE(LogCapture::instance().records().empty());
}

TEST_F(CoreSettingsTest, LanguageFollowsItsEntry)
{
    // Both spies exist before initLanguage, and their counts run through the whole test: one
    // signal for the initialisation, one for "de" and one for "fr" make three.
    QSignalSpy changed(&settings(), &CoreSettings::languageChanged);
    QSignalSpy retranslate(TranslatorHelper::instance(), &TranslatorHelper::languageChanged);
    settings().initLanguage(true);
    EXPECT_FALSE(read("Language").toString().isEmpty()); // the system's language, written back
    EXPECT_EQ(settings().language(), read("Language").toString());
    EXPECT_EQ(changed.count(), 1);

    settings().entry(QStringLiteral("Language"))->setValue(QStringLiteral("de"));
    EXPECT_EQ(settings().language(), "de");
    EXPECT_EQ(QCoreApplication::translate("app", "tr_error"), "Fehler");
    EXPECT_EQ(QCoreApplication::translate("app", "tr_main_window_description"), "Hauptfenster");
    EXPECT_EQ(
        QCoreApplication::translate("app", "tr_preview_version"), QString::fromUtf8("öffentliche Vorschau"));
    EXPECT_EQ(QCoreApplication::translate("subroom", "tr_waiting_room"), "Warteraum");

    LogCapture::instance().clear();
    settings().entry(QStringLiteral("Language"))->setValue(QStringLiteral("fr"));
    EXPECT_EQ(settings().language(), "fr");
    const auto missing = logged("could not load language file");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].field("language file"), ":/korvanta-fr");
    // A failed load must not leave the German texts in place: "Fehler" goes back to "Error". The
    // language still reads "fr", and both signals are sent although no file was loaded.
    EXPECT_EQ(QCoreApplication::translate("app", "tr_error"), "Error");
    EXPECT_EQ(QCoreApplication::translate("app", "tr_main_window_description"), "Main window");
    EXPECT_EQ(QCoreApplication::translate("app", "tr_preview_version"), "public preview");
    EXPECT_EQ(QCoreApplication::translate("subroom", "tr_waiting_room"), "Waiting room");
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(retranslate.count(), 3);
}

TEST_F(CoreSettingsTest, LanguageWithoutTranslationsLoadsNoCatalogue)
{
    QSignalSpy retranslate(TranslatorHelper::instance(), &TranslatorHelper::languageChanged);
    QSignalSpy changed(&settings(), &CoreSettings::languageChanged);
    settings().entry(QStringLiteral("Language"))->setValue(QStringLiteral("de"));
    // With false, language changes are still tracked and signalled, but the translator is never
    // told, hence two signals on one spy and none on the other.
    settings().initLanguage(false);
    settings().entry(QStringLiteral("Language"))->setValue(QStringLiteral("en"));
    EXPECT_EQ(settings().language(), "en");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(retranslate.count(), 0);
}

} // namespace

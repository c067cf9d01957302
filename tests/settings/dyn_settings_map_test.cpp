/*
 * Drives a settings map against real ini files and checks its values, its signals and the exact
 * problems it logs. The fixture empties the settings folder and the log before each test, so files
 * and messages can be compared as a whole. A config must be complete before it is given to the
 * map, since the map validates it at that point. Only then does the map take a key, and the key
 * selects the entry that value and setValue work on.
 */
#include <string>
#include <vector>

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "core/utils.h"
#include "log_capture.h"
#include "settings/dyn_settings_map.h"
#include "settings/dyn_settings_map_config.h"
#include "settings_files.h"

namespace {

class DynSettingsMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must stay ahead of the removal below, which deletes the whole settings folder. A failed
        // ASSERT returns from SetUp, so outside the isolated environment nothing is deleted.
        ASSERT_TRUE(runsIsolated()) << "run through tools/run-isolated.sh (ctest does)";
        LogCapture::instance().clear();
        QDir(utils::settingsPath()).removeRecursively();
    }

    static void configure(DynSettingsMapConfig& config, const QString& filename, Setting::Type type,
        const QVariant& defaultValue)
    {
        config.setFilename(filename);
        config.setType(type);
        config.setDefaultValue(defaultValue);
    }
};

TEST_F(DynSettingsMapTest, showsTheStoredValueOfEachKey)
{
    // Written before setConfig, because the map loads its entries from the file when it gets the
    // config.
    writeSettingsFile(QStringLiteral("volumes.ini"), "[General]\na=10\nb=20\n");
    DynSettingsMapConfig config;
    configure(config, QStringLiteral("volumes.ini"), Setting::Int, 50);
    DynSettingsMap map;
    QSignalSpy ready(&map, &DynSettingsMap::readyChanged);
    map.setConfig(&config);
    EXPECT_TRUE(map.ready());
    EXPECT_EQ(ready.count(), 1);
    ASSERT_EQ(map.settings()->count(), 2);
    // The default comes from the config, even for key a with 10 stored in the file.
    EXPECT_EQ(map.settings()->at(0)->defaultValue(), QVariant(50));

    QSignalSpy keys(&map, &DynSettingsMap::keyChanged);
    QSignalSpy values(&map, &DynSettingsMap::valueChanged);
    QSignalSpy accepts(&map, &DynSettingsMap::acceptsValuesChanged);
    map.setKey(QStringLiteral("b"));
    EXPECT_EQ(map.value(), QVariant(20));
    EXPECT_TRUE(map.acceptsValues());
    map.setKey(QStringLiteral("b"));
    EXPECT_EQ(keys.count(), 1) << "the same key twice emits nothing the second time";
    EXPECT_EQ(values.count(), 1);
    EXPECT_EQ(accepts.count(), 1);

    // An empty key selects no entry, so value falls back to the config's default of 50 and writes
    // are no longer accepted. This is the second change of acceptsValues, after the one for key b.
    map.setKey(QString());
    EXPECT_FALSE(map.acceptsValues());
    EXPECT_EQ(map.value(), QVariant(50));
    EXPECT_EQ(accepts.count(), 2);
}

TEST_F(DynSettingsMapTest, newKeyStartsAtTheDefaultAndIsSavedAfterAWrite)
{
    const QString file = QStringLiteral("devices.ini");
    DynSettingsMapConfig config;
    configure(config, file, Setting::Int, 50);
    DynSettingsMap map;
    map.setConfig(&config);
    map.setKey(QStringLiteral("mic"));
    EXPECT_EQ(map.value(), QVariant(50));
    // Selecting a key that the file lacks creates its entry, even before a value is written.
    ASSERT_NE(map.settings()->setting(QStringLiteral("mic")), nullptr);

    QSignalSpy values(&map, &DynSettingsMap::valueChanged);
    map.setValue(70);
    map.setValue(70);
    EXPECT_EQ(values.count(), 1);
    EXPECT_EQ(map.value(), QVariant(70));
    EXPECT_TRUE(readSettingsFile(file).isEmpty()) << "written after the save delay, not at once";
    // Keeps the event loop running so that the delayed save can happen, and returns as soon as the
    // file has content, after 5 seconds at the latest.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !readSettingsFile(file).isEmpty(); }, 5000));
    EXPECT_EQ(readSettingsFile(file), QByteArray("[General]\nmic=70\n"));
}

TEST_F(DynSettingsMapTest, refusalsLeaveTheMapUnchanged)
{
    struct Case {
        const char* name;
        Setting::Type type;
        const char* key;
        QVariant value;
        std::string warning;
    };
    // Written values must already have the right type: 2.5 is not cut to 2 and the text "3" is not
    // parsed, unlike a config's default, which is converted.
    const std::vector<Case> cases = {
        { "no conversion of values", Setting::Int, "k", 2.5, "incompatible value" },
        { "text for a number", Setting::Int, "k", QStringLiteral("3"), "incompatible value" },
        { "no key", Setting::Int, "", 3, "key is not set, cannot assign new value" },
        { "untyped config", Setting::Invalid, "k", 3, "invalid type set, will not assign new value" },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynSettingsMapConfig config;
        // A file for each case keeps one case's entries out of the next.
        configure(config, QStringLiteral("refusal_%1.ini").arg(index++), c.type, 1);
        DynSettingsMap map;
        map.setConfig(&config);
        map.setKey(QString::fromLatin1(c.key));
        const QVariant before = map.value();
        // Cleared after the key is set, so the comparison below sees only what setValue logged.
        LogCapture::instance().clear();
        QSignalSpy values(&map, &DynSettingsMap::valueChanged);
        map.setValue(c.value);
        EXPECT_EQ(values.count(), 0);
        EXPECT_EQ(map.value(), before);
        EXPECT_EQ(LogCapture::instance().problems(), std::vector<std::string> { c.warning });
    }
    // Repeats the first refusal in a function called on the spot, this time to keep the log
    // entries and check their fields.
    const auto incompatible = [] {
        DynSettingsMapConfig config;
        config.setFilename(QStringLiteral("typed.ini"));
        config.setType(Setting::Int);
        config.setDefaultValue(1);
        DynSettingsMap map;
        map.setConfig(&config);
        map.setKey(QStringLiteral("k"));
        LogCapture::instance().clear();
        map.setValue(2.5);
        return LogCapture::instance().withMessage("incompatible value");
    }();
    ASSERT_EQ(incompatible.size(), 1u);
    // The given type is logged as Qt's numeric type id, the expected one by its name in Setting.
    EXPECT_EQ(incompatible[0].field("type given"), std::to_string(QMetaType::Double));
    EXPECT_EQ(incompatible[0].field("type expected"), "Int");
}

TEST_F(DynSettingsMapTest, nothingIsAcceptedBeforeAConfig)
{
    DynSettingsMap map;
    map.setKey(QStringLiteral("k"));
    map.setValue(1);
    EXPECT_TRUE(map.key().isEmpty());
    EXPECT_FALSE(map.ready());
    EXPECT_FALSE(map.value().isValid());
    // The third message comes from the value call just above, so the order of the checks matters:
    // another value call before this line would add an entry.
    EXPECT_EQ(LogCapture::instance().problems(),
        (std::vector<std::string> { "not ready yet. rejecting new key", "not ready yet. rejecting new value",
            "config not set. Returning default QVariant." }));
}

TEST_F(DynSettingsMapTest, invalidConfigsAreRejected)
{
    struct Case {
        const char* name;
        const char* filename;
        Setting::Type type;
        QVariant defaultValue;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        { "default that does not convert", "a.ini", Setting::Int, QStringLiteral("abc"),
            { "conversion failed", "rejecting invalid config" } },
        { "no filename", "", Setting::Int, 1, { "invalid config filename", "rejecting invalid config" } },
        { "no default", "a.ini", Setting::Int, QVariant(),
            { "invalid default value", "rejecting invalid config" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before configure, so problems logged while the config is being filled in count
        // as well as those from setConfig.
        LogCapture::instance().clear();
        DynSettingsMapConfig config;
        configure(config, QString::fromLatin1(c.filename), c.type, c.defaultValue);
        DynSettingsMap map;
        map.setConfig(&config);
        EXPECT_FALSE(map.ready());
        EXPECT_EQ(LogCapture::instance().problems(), c.problems);
    }
    LogCapture::instance().clear();
    DynSettingsMap map;
    // A null config is rejected with a message of its own and without the one for invalid configs.
    map.setConfig(nullptr);
    EXPECT_EQ(LogCapture::instance().problems(), std::vector<std::string> { "rejecting nullptr as config" });
}

TEST_F(DynSettingsMapTest, configValidationConvertsOrClears)
{
    DynSettingsMapConfig config;
    // The default is set before the type on purpose: the text "7" becomes the number 7 once the
    // type is Int.
    config.setDefaultValue(QStringLiteral("7"));
    config.setType(Setting::Int);
    EXPECT_EQ(config.defaultValue(), QVariant(7));
    config.setType(Setting::Invalid);
    EXPECT_FALSE(config.defaultValue().isValid()) << "an untyped config can't keep a default";
    EXPECT_EQ(config.type(), Setting::Invalid);
    EXPECT_EQ(DynSettingsMapConfig::logForm(&config),
        "DynSettingsMapConfig[filename=,type=Invalid,defaultValue=[Invalid]]");
}

} // namespace

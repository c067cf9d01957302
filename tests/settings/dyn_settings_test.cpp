/*
 * Runs DynSettings against ini files on disk in the folder that utils::settingsPath() names. A
 * typical test prepares a file, registers Setting objects with a group, changes values, and then
 * compares the values, the file's bytes, signals and captured log records. Changes reach the disk
 * late, through a one-second timer, so a test has to force the save, wait for the timer, or
 * destroy the group before it reads the file. The save hook, the bypass switch and the log capture
 * are process-wide, so the fixture resets them around each test, and it empties the folder
 * beforehand.
 */
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSignalSpy>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QTest>
#include <QVariantList>

#include <gtest/gtest.h>

#include "core/utils.h"
#include "log_capture.h"
#include "settings/dyn_settings.h"
#include "settings/setting.h"
#include "settings_files.h"
#include "spin_until.h"

namespace {

// Settings files and the static state of DynSettings outlive a single test. SetUp therefore starts
// from an empty folder and log, and TearDown undoes the static switches even when a fatal
// assertion ended the test early.
class DynSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This has to come first: a fatal failure returns from SetUp at once, so outside an
        // isolated run the recursive delete below is not reached and the test body is skipped.
        ASSERT_TRUE(runsIsolated()) << "run through tools/run-isolated.sh (ctest does)";
        LogCapture::instance().clear();
        QDir(utils::settingsPath()).removeRecursively();
    }
    void TearDown() override
    {
        // Hooks installed by the tests capture local variables by reference. One left in place
        // would touch dead variables at the next save.
        DynSettings::setSaveHookForTesting(nullptr);
        if (DynSettings::globalBypassSettings())
            DynSettings::setGlobalBypassSettings(false);
    }

    // Calls the method by its name through the meta-object system, so saveSettings has to stay
    // invokable under exactly this name; a rename would still compile. From the object's own
    // thread the call is direct, so the save has been carried out when this returns.
    static void save(DynSettings& settings) { QMetaObject::invokeMethod(&settings, "saveSettings"); }
};

// One value's trip through a file. The value set and the value read back are separate fields
// because the text format can lose the type of list elements: the numbers 1 and 2 return as the
// strings "1" and "2".
struct RoundTripCase {
    const char* name;
    Setting::Type type;
    QVariant defaultValue;
    QVariant value;
    QVariant readBack; // what a fresh Setting reads from the file
    QByteArray line; // the line in the file, when it is worth pinning
};

// Inherits the cleaning of folder and log from DynSettingsTest and adds the parameter, so each
// case starts without files.
class DynSettingsRoundTripTest : public DynSettingsTest, public ::testing::WithParamInterface<RoundTripCase> {
protected:
    // An invalid default stands for a setting declared without one.
    static Setting* makeSetting(const RoundTripCase& c, QObject* parent)
    {
        // The key is "value" in every case, which is what the search for "value=" in the file
        // relies on. The parent owns the Setting, so it is destroyed together with its group.
        return c.defaultValue.isValid() ? new Setting(QStringLiteral("value"), c.type, c.defaultValue, parent)
                                        : new Setting(QStringLiteral("value"), c.type, parent);
    }
};

TEST_P(DynSettingsRoundTripTest, valueSurvivesTheFile)
{
    const RoundTripCase& c = GetParam();
    const QString file = QStringLiteral("roundtrip_%1.ini").arg(QString::fromLatin1(c.name));
    {
        // No save is requested in this block. The change is still waiting for the timer when the
        // block ends, and the destructor writes it, so the file may only be read after the closing
        // brace.
        DynSettings writer(file);
        auto* setting = makeSetting(c, &writer);
        writer.addSetting(setting);
        setting->setValue(c.value);
        // Checks the value in memory first, so that a refused or converted value is not mistaken
        // for a fault in writing the file.
        ASSERT_EQ(setting->value(), c.value);
    }
    if (!c.line.isEmpty()) {
        // The newlines on both sides make this a match of the whole line: "\nvalue=-7\n" would not
        // be satisfied by value=-70 or by a longer key ending in "value".
        EXPECT_TRUE(readSettingsFile(file).contains("\nvalue=" + c.line + "\n"))
            << readSettingsFile(file).constData();
    }

    // A restart: a new group on the same file.
    DynSettings reader(file);
    auto* setting = makeSetting(c, &reader);
    // Registration loads the stored value straight away because the group already has its file; no
    // event loop runs before the next check.
    reader.addSetting(setting);
    EXPECT_EQ(setting->value(), c.readBack);
    // QVariant compares numbers across types, so an int 1 equals a double 1.0. The type needs its
    // own check to show that the text was converted to the declared type.
    EXPECT_EQ(setting->value().metaType(), Setting::metaTypeOf(c.type));
    EXPECT_TRUE(LogCapture::instance().problems().empty()) << LogCapture::instance().dump();
}

// Where a row has a default, its value differs from it, because a value equal to its default is
// not kept in the file. That is why the empty string is paired with the default "x" and the empty
// string list with a one-element default. The uint 4000000000 lies above the largest int,
// 2147483647, so a detour through int would show.
const RoundTripCase roundTripCases[] = {
    { "bool", Setting::Bool, false, true, true, "true" },
    { "int", Setting::Int, 0, -7, -7, "-7" },
    { "uint", Setting::UInt, 0u, 4000000000u, 4000000000u, "4000000000" },
    { "double", Setting::Double, 1.0, 2.5, 2.5, "2.5" },
    { "string", Setting::String, QStringLiteral("x"), QStringLiteral("hello, world"),
        QStringLiteral("hello, world"), {} },
    { "emptyString", Setting::String, QStringLiteral("x"), QString(""), QString(""), {} },
    // Without a default, false, 0 and "" are values of the user's, not the default.
    { "falseWithoutDefault", Setting::Bool, QVariant(), false, false, "false" },
    { "zeroWithoutDefault", Setting::Int, QVariant(), 0, 0, "0" },
    { "emptyStringWithoutDefault", Setting::String, QVariant(), QString(""), QString(""), "" },
    { "emptyStringList", Setting::StringList, QStringList { QStringLiteral("a") }, QStringList {},
        QStringList {}, "@Invalid()" },
    { "oneElementStringList", Setting::StringList, QStringList {}, QStringList { QStringLiteral("one") },
        QStringList { QStringLiteral("one") }, "one" },
    { "stringList", Setting::StringList, QStringList {},
        QStringList { QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("d") },
        QStringList { QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("d") }, {} },
    { "emptyList", Setting::List, QVariantList { 1 }, QVariantList {}, QVariantList {}, "@Invalid()" },
    { "oneElementList", Setting::List, QVariantList {}, QVariantList { 42 }, QVariantList { 42 }, {} },
    // Several elements are written as texts, so numbers come back as strings.
    { "listOfNumbers", Setting::List, QVariantList {}, QVariantList { 1, 2 },
        QVariantList { QStringLiteral("1"), QStringLiteral("2") }, "1, 2" },
    { "point", Setting::Point, QPoint(), QPoint(3, -4), QPoint(3, -4), "@Point(3 -4)" },
    { "size", Setting::Size, QSize(), QSize(640, 480), QSize(640, 480), "@Size(640 480)" },
    { "rect", Setting::Rect, QRect(), QRect(1, 2, 3, 4), QRect(1, 2, 3, 4), "@Rect(1 2 3 4)" },
    { "pointF", Setting::PointF, QPointF(), QPointF(1.5, -2.25), QPointF(1.5, -2.25), {} },
    { "sizeF", Setting::SizeF, QSizeF(), QSizeF(0.5, 1e6), QSizeF(0.5, 1e6), {} },
    { "rectF", Setting::RectF, QRectF(), QRectF(10.5, 20, 1280.25, 720), QRectF(10.5, 20, 1280.25, 720), {} },
};

// The row's name becomes part of the test name and of the ini file name, so a new row needs a
// unique name made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Types, DynSettingsRoundTripTest, ::testing::ValuesIn(roundTripCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DynSettingsTest, floatingGeometryIsWrittenInTheVariantForm)
{
    {
        DynSettings writer(QStringLiteral("geometry.ini"));
        auto* setting = new Setting(QStringLiteral("MainWindowGeometry"), Setting::RectF, QRectF(), &writer);
        writer.addSetting(setting);
        setting->setValue(QRectF(1, 2, 3, 4));
    }
    // Only the prefix is compared, since the rest is the binary serialisation of the QVariant. An
    // integer QRect gets the readable @Rect(1 2 3 4) form instead.
    EXPECT_TRUE(readSettingsFile(QStringLiteral("geometry.ini")).contains("MainWindowGeometry=@Variant("));
}

// Starts from handwritten text, unlike the round trip, and so covers content that DynSettings
// would not have written itself.
TEST_F(DynSettingsTest, diskValuesAreConvertedOrFallBackToTheDefault)
{
    struct Case {
        const char* text;
        Setting::Type type;
        QVariant defaultValue;
        QVariant expected;
        bool warned;
    };
    // Two kinds of mismatch are covered. "abc" is no number, so the int keeps its default 1.
    // "@Rect(1 2 3 4)" is a well-formed value of another type, so the size stays at 5 by 5. Both
    // give one warning.
    const std::vector<Case> cases = {
        { "true", Setting::Bool, false, true, false },
        { "42", Setting::Int, 1, 42, false },
        { "abc", Setting::Int, 1, 1, true },
        { "x1", Setting::Double, 0.5, 0.5, true },
        { "abc", Setting::Point, QPoint(1, 1), QPoint(1, 1), true },
        { "@Rect(1 2 3 4)", Setting::Size, QSize(5, 5), QSize(5, 5), true },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture::instance().clear();
        // Each row gets a file of its own, disk_0.ini and onwards, so no value can carry over from
        // the row before.
        const QString file = QStringLiteral("disk_%1.ini").arg(index++);
        // The QByteArray has to come first: it turns the following + into byte concatenation,
        // where two plain C strings could not be added.
        writeSettingsFile(file, QByteArray("[General]\nkey=") + c.text + "\n");
        DynSettings settings(file);
        auto* setting = new Setting(QStringLiteral("key"), c.type, c.defaultValue, &settings);
        settings.addSetting(setting);
        EXPECT_EQ(setting->value(), c.expected);
        const auto warnings = LogCapture::instance().withMessage(
            "Value type from disk or defaultValue is incompatible with Setting");
        // Fatal on purpose, because the checks below index the first warning.
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(warnings[0].level, flog::warning_level);
            // Pins the log form of the group at the moment of the warning. The count of 1 shows
            // that the Setting is already a member when its value is loaded, and
            // localStorageLoaded shows that the file was opened before.
            EXPECT_EQ(warnings[0].field("obj"),
                "DynSettings[filename=" + file.toStdString() + ",localStorageLoaded=true,count=1]");
            // Only the start is compared because the type and default that follow in the log form
            // differ between the rows.
            EXPECT_NE(warnings[0].field("setting").find("Setting[key=key"), std::string::npos);
        }
    }
}

// Shows that the delay counts from the last change: each change restarts the timer, and the single
// write at the end carries all three values.
TEST_F(DynSettingsTest, burstOfChangesIsWrittenOnceAfterTheLastChange)
{
    int writes = 0;
    // The counter is declared before the group and so outlives it; the hook can still run safely
    // while the group is being destroyed.
    DynSettings::setSaveHookForTesting([&](const QString&) { ++writes; });

    DynSettings settings(QStringLiteral("burst.ini"));
    std::vector<Setting*> members;
    for (const char* key : { "a", "b", "c" }) {
        members.push_back(new Setting(QString::fromLatin1(key), Setting::Int, 0, &settings));
        settings.addSetting(members.back());
    }
    // The write's timer is read, not the wall clock: a loaded machine only makes it fire later.
    const QTimer& timer = settings.saveTimerForTesting();
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_TRUE(timer.isSingleShot());
    members[0]->setValue(1);
    ASSERT_TRUE(timer.isActive());
    // Two rounds: b becomes 2 and then c becomes 3, each once less than 500 ms are left. A restart
    // lifts the remaining time back towards 1000, while a timer left running could only show the
    // same or less than before.
    for (int i = 1; i < 3; ++i) {
        // Half the second has passed: the next change starts it afresh.
        ASSERT_TRUE(spinUntil([&] { return timer.remainingTime() < 500; }));
        const int remaining = timer.remainingTime();
        members[static_cast<std::size_t>(i)]->setValue(i + 1);
        EXPECT_GT(timer.remainingTime(), remaining) << "change " << i;
        // An inactive timer reports -1, which would satisfy the wait above as well. The write
        // count is what shows that nothing has been saved between the changes.
        EXPECT_EQ(writes, 0);
    }
    ASSERT_TRUE(spinUntil([&] { return writes > 0; }));
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(timer.isActive());
    // Compares the whole file, so the changes to a and b, made before the last restart, must be
    // part of the same write.
    EXPECT_EQ(readSettingsFile(QStringLiteral("burst.ini")), QByteArray("[General]\na=1\nb=2\nc=3\n"));
}

TEST_F(DynSettingsTest, onlyValuesThatDifferFromTheirDefaultsStayInTheFile)
{
    const QString file = QStringLiteral("defaults.ini");
    // No Setting is registered for "foreign", while a holds a value that differs from its default
    // 0.
    writeSettingsFile(file, "[General]\nforeign=1\na=5\n");
    auto settings = std::make_unique<DynSettings>(file);
    auto* a = new Setting(QStringLiteral("a"), Setting::Int, 0, settings.get());
    auto* b = new Setting(QStringLiteral("b"), Setting::Int, 0, settings.get());
    settings->addSetting(a);
    settings->addSetting(b);
    ASSERT_EQ(a->value(), QVariant(5));

    b->setValue(2);
    // Only b was changed, yet a=5 has to remain: a save leaves the file with the registered values
    // that differ from their defaults, not just with the latest change.
    save(*settings);
    EXPECT_EQ(readSettingsFile(file), QByteArray("[General]\na=5\nb=2\n")) << "the unclaimed key is dropped";

    a->setValue(0);
    save(*settings);
    EXPECT_EQ(readSettingsFile(file), QByteArray("[General]\nb=2\n")) << "a value back at its default goes";

    b->setValue(0);
    // b was the last value away from its default, so nothing remains to be written and the file
    // itself goes.
    save(*settings);
    EXPECT_FALSE(QFileInfo::exists(settingsFile(file))) << "a file without keys is removed";
    EXPECT_TRUE(LogCapture::instance().problems().empty());
}

TEST_F(DynSettingsTest, resetSettingsEmptiesTheFile)
{
    const QString file = QStringLiteral("reset.ini");
    writeSettingsFile(file, "[General]\na=5\nb=text\n");
    {
        DynSettings settings(file);
        settings.addSetting(new Setting(QStringLiteral("a"), Setting::Int, 0, &settings));
        settings.addSetting(new Setting(QStringLiteral("b"), Setting::String, QString(), &settings));
        // Both stored values differ from their defaults, 5 against 0 and "text" against an empty
        // string, so the reset has something to undo in each. The file is checked after the block,
        // when the destructor has run too.
        settings.resetSettings();
        EXPECT_EQ(settings.setting(QStringLiteral("a"))->value(), QVariant(0));
        EXPECT_EQ(settings.setting(QStringLiteral("b"))->value(), QVariant(QString()));
    }
    EXPECT_FALSE(QFileInfo::exists(settingsFile(file)));
}

TEST_F(DynSettingsTest, destructionWritesAPendingChange)
{
    std::vector<QString> writes;
    // Records the path of each write. No event loop runs in this test, so the save timer can't
    // fire, and the one expected entry has to come from the destructor.
    DynSettings::setSaveHookForTesting([&](const QString& path) { writes.push_back(path); });
    {
        DynSettings settings(QStringLiteral("pending.ini"));
        auto* setting = new Setting(QStringLiteral("volume"), Setting::Int, 50, &settings);
        settings.addSetting(setting);
        setting->setValue(80);
    }
    EXPECT_EQ(writes.size(), 1u);
    EXPECT_EQ(readSettingsFile(QStringLiteral("pending.ini")), QByteArray("[General]\nvolume=80\n"));
}

// Code that waits for localStorageReady before going on must not hang in bypass mode, so the
// signal is expected although no file is read.
TEST_F(DynSettingsTest, bypassReadsAndWritesNothingButStillReportsReady)
{
    const QString file = QStringLiteral("bypass.ini");
    writeSettingsFile(file, "[General]\na=5\n");
    DynSettings::setGlobalBypassSettings(true);
    EXPECT_EQ(LogCapture::instance().withMessage("changing DynSettings bypass loading and saving")[0].field(
                  "bypassSettings"),
        "yes");
    {
        // Built without a filename so that the spy is connected before setFilename announces the
        // storage.
        DynSettings settings;
        QSignalSpy ready(&settings, &DynSettings::localStorageReady);
        auto* a = new Setting(QStringLiteral("a"), Setting::Int, 0, &settings);
        settings.addSetting(a);
        settings.setFilename(file);
        EXPECT_EQ(ready.count(), 1);
        EXPECT_EQ(a->value(), QVariant(0));
        a->setValue(9);
        // There are two chances to write the 9: this explicit save and the destructor at the end
        // of the block. The file must still hold a=5 after both.
        save(settings);
    }
    EXPECT_EQ(readSettingsFile(file), QByteArray("[General]\na=5\n"));
}

TEST_F(DynSettingsTest, storageArrivesWithTheFirstFilenameOnly)
{
    writeSettingsFile(QStringLiteral("first.ini"), "[General]\na=1\n");
    writeSettingsFile(QStringLiteral("second.ini"), "[General]\na=2\n");
    // The same key has different values in the two files, so the value of a tells which file was
    // read.
    DynSettings settings;
    QSignalSpy ready(&settings, &DynSettings::localStorageReady);
    QSignalSpy filename(&settings, &DynSettings::filenameChanged);
    auto* a = new Setting(QStringLiteral("a"), Setting::Int, 0, &settings);
    settings.addSetting(a);
    EXPECT_EQ(a->value(), QVariant(0)) << "nothing is read before a filename is known";

    settings.setFilename(QStringLiteral("first.ini"));
    // The second name is refused with a log record. The name, the value 1 and both signal counts
    // stay as the first call left them.
    settings.setFilename(QStringLiteral("second.ini"));
    EXPECT_EQ(settings.filename(), QStringLiteral("first.ini"));
    EXPECT_EQ(a->value(), QVariant(1));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(filename.count(), 1);
    EXPECT_EQ(LogCapture::instance().withMessage("re-assigning filename is not supported.").size(), 1u);
}

TEST_F(DynSettingsTest, settingIsLoadedWhenItsKeyArrivesAfterRegistration)
{
    writeSettingsFile(QStringLiteral("late.ini"), "[General]\nlate=7\n");
    DynSettings settings(QStringLiteral("late.ini"));
    // Registered with neither key nor type, as when properties are assigned one by one after
    // creation. The group can't look anything up yet.
    auto* setting = new Setting(&settings);
    settings.addSetting(setting);
    setting->setType(Setting::Int);
    EXPECT_FALSE(setting->value().isValid() && setting->value() == QVariant(7));
    // The type is already known here, so the arriving key is the last thing missing. The group has
    // to react to it and load 7 without being asked again.
    setting->setKey(QStringLiteral("late"));
    EXPECT_EQ(setting->value(), QVariant(7));
}

TEST_F(DynSettingsTest, lookupByKeyAndIndex)
{
    DynSettings settings(QStringLiteral("lookup.ini"));
    auto* first = new Setting(QStringLiteral("Key"), Setting::Int, 1, &settings);
    // Duplicate keys are accepted: both Settings count as members, and a lookup by key gives the
    // one registered first. The second can still be reached by index.
    auto* second = new Setting(QStringLiteral("Key"), Setting::Int, 2, &settings);
    settings.addSetting(first);
    settings.addSetting(second);
    // A null pointer is ignored, which the count of 2 below confirms.
    settings.addSetting(nullptr);
    EXPECT_EQ(settings.setting(QStringLiteral("Key")), first);
    EXPECT_EQ(settings.setting(QStringLiteral("key")), nullptr) << "keys are case-sensitive";
    EXPECT_EQ(settings.setting(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(settings.count(), 2);
    EXPECT_EQ(settings.at(1), second);
    // Valid indexes are 0 and 1. The first one past the end and a negative one both give nullptr.
    EXPECT_EQ(settings.at(2), nullptr);
    EXPECT_EQ(settings.at(-1), nullptr);
}

TEST_F(DynSettingsTest, listPropertyRegistersClearsAndReplaces)
{
    DynSettings settings(QStringLiteral("list.ini"));
    auto* a = new Setting(QStringLiteral("a"), Setting::Int, 0, &settings);
    auto* b = new Setting(QStringLiteral("b"), Setting::Int, 0, &settings);
    auto* c = new Setting(QStringLiteral("c"), Setting::Int, 0, &settings);
    // The list holds function pointers that take the list itself as their first argument. Calling
    // them directly exercises the path a QML list assignment takes, without an engine.
    QQmlListProperty<Setting> list = settings.data();
    QSignalSpy dataChanged(&settings, &DynSettings::dataChanged);

    list.append(&list, a);
    list.append(&list, nullptr);
    list.append(&list, b);
    EXPECT_EQ(list.count(&list), 2);
    EXPECT_EQ(list.at(&list, 1), b);

    // Turns a, b into c, b in place: the length and the position of b must not change. Removing
    // the last entry then leaves only c.
    list.replace(&list, 0, c);
    EXPECT_EQ(settings.at(0), c);
    EXPECT_EQ(settings.at(1), b);
    list.removeLast(&list);
    EXPECT_EQ(settings.count(), 1);

    // The steps above may have sent the signal as well, so the clear is measured as a difference:
    // one signal for the whole operation.
    const int changesBeforeClear = dataChanged.count();
    list.clear(&list);
    EXPECT_EQ(settings.count(), 0);
    EXPECT_EQ(dataChanged.count(), changesBeforeClear + 1);
    EXPECT_EQ(c->parent(), &settings) << "clearing the list deletes nothing";

    // A Setting that left the list no longer reaches the file.
    c->setValue(5);
    // The value 5 differs from the default 0 and would be written if c were still a member. With
    // no member left, no file appears.
    save(settings);
    EXPECT_FALSE(QFileInfo::exists(settingsFile(QStringLiteral("list.ini"))));
}

TEST_F(DynSettingsTest, autoDiscoveryRegistersEveryKeyOfTheFile)
{
    writeSettingsFile(QStringLiteral("discover.ini"), "[General]\nb=2\na=1\n");
    DynSettings settings(QStringLiteral("discover.ini"));
    // Creates a Setting of the given type for each key in the file and makes the group its parent.
    // No key has to be known in advance.
    settings.autoDiscoverSettings(Setting::Int);
    ASSERT_EQ(settings.count(), 2);
    EXPECT_EQ(settings.setting(QStringLiteral("a"))->value(), QVariant(1));
    EXPECT_EQ(settings.setting(QStringLiteral("b"))->value(), QVariant(2));
    EXPECT_EQ(settings.at(0)->parent(), &settings);

    // Both refusals leave the groups as they were: an invalid type on a group with a file, then a
    // valid type on a group without one. The expected messages below follow this order.
    settings.autoDiscoverSettings(Setting::Invalid);
    DynSettings withoutFile;
    withoutFile.autoDiscoverSettings(Setting::Int);
    EXPECT_EQ(LogCapture::instance().problems(),
        (std::vector<std::string> { "invalid setting type. Aborting.", "no localStorage. Aborting." }));
    EXPECT_EQ(settings.count(), 2);
}

TEST_F(DynSettingsTest, migrationMovesOnlyIntoAFreeName)
{
    struct Case {
        const char* name;
        bool sourceExists;
        bool targetExists;
        QString source;
        QString target;
        bool moved;
    };
    // Only the first row may move anything. The others each break one condition: the target
    // exists, the source is missing, both names are the same, or the target name is empty.
    const std::vector<Case> cases = {
        { "free target", true, false, QStringLiteral("old.ini"), QStringLiteral("new.ini"), true },
        { "existing target", true, true, QStringLiteral("old.ini"), QStringLiteral("new.ini"), false },
        { "missing source", false, false, QStringLiteral("old.ini"), QStringLiteral("new.ini"), false },
        { "same name", true, false, QStringLiteral("old.ini"), QStringLiteral("old.ini"), false },
        { "empty target", true, false, QStringLiteral("old.ini"), QString(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture empties the folder once per test, not once per row, so a file left by one
        // row would change the conditions of the next.
        QDir(utils::settingsPath()).removeRecursively();
        if (c.sourceExists)
            writeSettingsFile(QStringLiteral("old.ini"), "[General]\nfrom=old\n");
        if (c.targetExists)
            writeSettingsFile(QStringLiteral("new.ini"), "[General]\nfrom=new\n");
        DynSettings::migrateSettingsFile(c.source, c.target);
        // The old file is left exactly when it was there and did not move. For "free target" that
        // is true && !true, so it must be gone; for "existing target" it is true && !false, so it
        // must remain.
        EXPECT_EQ(QFileInfo::exists(settingsFile(QStringLiteral("old.ini"))), c.sourceExists && !c.moved);
        if (c.moved) {
            EXPECT_EQ(readSettingsFile(QStringLiteral("new.ini")), QByteArray("[General]\nfrom=old\n"));
        }
        if (c.targetExists) {
            // Checking the content, not just the existence, shows that the old file did not
            // overwrite the target.
            EXPECT_EQ(readSettingsFile(QStringLiteral("new.ini")), QByteArray("[General]\nfrom=new\n"));
        }
    }
}

TEST_F(DynSettingsTest, purgeRemovesOnlyIniFiles)
{
    writeSettingsFile(QStringLiteral("a.ini"), "[General]\na=1\n");
    // A file without any keys still counts as a settings file and is purged.
    writeSettingsFile(QStringLiteral("b.ini"), "");
    writeSettingsFile(QStringLiteral("notes.txt"), "keep");
    writeSettingsFile(QStringLiteral("a.ini.bak"), "keep");
    // A folder whose name ends in .ini must survive, just as a.ini.bak must, where .ini is not the
    // ending. mkdir creates no parent folders, so the files above have to be written first.
    QDir(utils::settingsPath()).mkdir(QStringLiteral("folder.ini"));

    DynSettings::purgeAllLocalSettingsFiles();
    const QStringList left
        = QDir(utils::settingsPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left,
        (QStringList {
            QStringLiteral("a.ini.bak"), QStringLiteral("folder.ini"), QStringLiteral("notes.txt") }));
    EXPECT_TRUE(LogCapture::instance().problems().empty());
}

TEST_F(DynSettingsTest, settingDestroyedFirstIsForgottenBeforeTheNextSave)
{
    QObject otherOwner;
    const QString file = QStringLiteral("lifetime.ini");
    auto settings = std::make_unique<DynSettings>(file);
    auto* kept = new Setting(QStringLiteral("kept"), Setting::Int, 0, settings.get());
    // Owned by another object, so it can die before the group that lists it. The group must then
    // drop its pointer.
    auto* gone = new Setting(QStringLiteral("gone"), Setting::Int, 0, &otherOwner);
    settings->addSetting(kept);
    settings->addSetting(gone);
    // Registering the same Setting twice must not leave a stale entry behind after the deletion.
    settings->addSetting(gone);
    QSignalSpy dataChanged(settings.get(), &DynSettings::dataChanged);
    gone->setValue(3);
    kept->setValue(4);

    // The change to 3 is still waiting to be saved at this point. It must be given up with the
    // Setting, and the removal sends dataChanged once despite the double registration.
    delete gone;
    EXPECT_EQ(settings->count(), 1);
    EXPECT_EQ(settings->at(0), kept);
    EXPECT_EQ(dataChanged.count(), 1);
    EXPECT_EQ(settings->setting(QStringLiteral("gone")), nullptr);
    // Goes through the remaining members, so a pointer to the deleted Setting would be used here.
    // The new value 5 afterwards gives the save something to write.
    settings->resetSettings();
    kept->setValue(5);
    save(*settings);
    // Destroys the group before the file is read, so that anything the destructor writes is part
    // of the comparison.
    settings.reset();
    EXPECT_EQ(readSettingsFile(file), QByteArray("[General]\nkept=5\n"));
}

TEST_F(DynSettingsTest, formatErrorIsReportedOncePerFile)
{
    const QString file = QStringLiteral("broken.ini");
    QDir().mkpath(utils::settingsPath());
    {
        QFile broken(utils::settingsPath() + QLatin1Char('/') + file);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        // The section header has no closing bracket, which QSettings treats as a format error.
        broken.write("[General\n=\na=1\n");
    }
    DynSettings settings(file);
    auto* setting = new Setting(QStringLiteral("a"), Setting::Int, 0, &settings);
    settings.addSetting(setting);
    for (int value : { 2, 3, 4 }) {
        setting->setValue(value);
        save(settings);
    }
    // A second group on the same file shows that the memory of a reported error belongs to the
    // file, not to one DynSettings object: four saves across two groups give one record.
    DynSettings second(file);
    auto* again = new Setting(QStringLiteral("a"), Setting::Int, 0, &second);
    second.addSetting(again);
    again->setValue(5);
    save(second);
    EXPECT_EQ(
        LogCapture::instance().problems(), std::vector<std::string> { "Format error in QSettings file" });
}

TEST_F(DynSettingsTest, unwritableFolderIsReported)
{
    // A regular file where the settings folder should be: the write can't happen.
    QDir(utils::settingsPath()).removeRecursively();
    // The fixture has removed the settings folder, and its parent may not exist either. The
    // blocking file can't be created without that parent.
    QDir().mkpath(QFileInfo(utils::settingsPath()).path());
    QFile blocker(utils::settingsPath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    DynSettings settings(QStringLiteral("blocked.ini"));
    auto* setting = new Setting(QStringLiteral("a"), Setting::Int, 0, &settings);
    settings.addSetting(setting);
    setting->setValue(1);
    save(settings);
    EXPECT_EQ(
        LogCapture::instance().problems(), std::vector<std::string> { "Access error in QSettings file" });
    // The fixture's removeRecursively only deals with a folder. A regular file left at this path
    // would block the writes of the tests that follow.
    QFile::remove(utils::settingsPath());
}

} // namespace

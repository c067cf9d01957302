/*
 * Checks a single Setting without any file: type conversion, the rules for signals, refusals, and
 * the point at which it becomes ready. A Setting keeps a stored value apart from its default, and
 * value() falls back to the default while nothing is stored; most expectations follow from that
 * split. Key and type can each be set once, in any order, even after values have been given.
 * Tables of small call scripts drive shared test bodies, and the captured log shows which calls
 * were refused.
 */
#include <functional>
#include <string>
#include <vector>

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSignalSpy>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "settings/setting.h"

namespace {

class SettingTest : public ::testing::Test {
protected:
    void SetUp() override { LogCapture::instance().clear(); }
};

// For a refused input the expected value is not used, as the test then looks for a null value and
// one warning.
struct ConversionCase {
    const char* name;
    Setting::Type type;
    QVariant input;
    bool accepted;
    QVariant expected; // the value read back when accepted
};

class SettingConversionTest : public ::testing::TestWithParam<ConversionCase> {
protected:
    // This fixture doesn't derive from SettingTest, so it has to clear the log itself before
    // warnings are counted.
    void SetUp() override { LogCapture::instance().clear(); }
};

TEST_P(SettingConversionTest, convertsOrRefusesWithoutChangingTheValue)
{
    const ConversionCase& c = GetParam();
    // No default is given, so after a refusal value() has nothing to fall back on but a null
    // QVariant.
    Setting setting(QStringLiteral("k"), c.type);
    setting.setValue(c.input);

    if (c.accepted) {
        EXPECT_EQ(setting.value(), c.expected);
        // Equality alone would accept an int where a double is declared, because QVariant compares
        // numbers across types.
        EXPECT_EQ(setting.value().metaType(), Setting::metaTypeOf(c.type));
        EXPECT_TRUE(LogCapture::instance().problems().empty());
        return;
    }
    EXPECT_TRUE(setting.value().isNull()) << "a refused value must leave the default in place";
    const auto refusals = LogCapture::instance().withMessage("can't set a value of wrong type");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].level, flog::warning_level);
    // The warning names the type of the input, not that of the Setting, so a rejected text is
    // reported as QString.
    EXPECT_EQ(refusals[0].field("passedType"), c.input.typeName());
}

// Floating sizes and rectangles are rounded, not cut off: 1.6 by 2.2 becomes 2 by 2, and an x of
// 1.4 becomes 1. The text "false" has to give false although it isn't empty. Geometry types
// convert between their integer and floating forms, but not from text.
const ConversionCase conversionCases[] = {
    { "intFromText", Setting::Int, QStringLiteral("5"), true, 5 },
    { "intFromBadText", Setting::Int, QStringLiteral("abc"), false, {} },
    { "intFromWholeDouble", Setting::Int, 3.0, true, 3 },
    { "uintFromText", Setting::UInt, QStringLiteral("4000000000"), true, QVariant(4000000000u) },
    { "doubleFromText", Setting::Double, QStringLiteral("2.5"), true, 2.5 },
    { "doubleFromBadText", Setting::Double, QStringLiteral("two"), false, {} },
    { "boolFromText", Setting::Bool, QStringLiteral("true"), true, true },
    { "boolFromFalseText", Setting::Bool, QStringLiteral("false"), true, false },
    { "boolFromInt", Setting::Bool, 1, true, true },
    { "stringFromInt", Setting::String, 42, true, QStringLiteral("42") },
    { "stringListFromText", Setting::StringList, QStringLiteral("a"), true,
        QStringList { QStringLiteral("a") } },
    { "listFromStringList", Setting::List, QStringList { QStringLiteral("a"), QStringLiteral("b") }, true,
        QVariantList { QStringLiteral("a"), QStringLiteral("b") } },
    { "pointFromPoint", Setting::Point, QPoint(1, 2), true, QPoint(1, 2) },
    { "pointFromText", Setting::Point, QStringLiteral("1,2"), false, {} },
    { "pointFFromPoint", Setting::PointF, QPoint(1, 2), true, QPointF(1, 2) },
    { "sizeFromSizeF", Setting::Size, QSizeF(1.6, 2.2), true, QSize(2, 2) },
    { "rectFromRectF", Setting::Rect, QRectF(1.4, 2, 3, 4), true, QRect(1, 2, 3, 4) },
    { "rectFFromRect", Setting::RectF, QRect(1, 2, 3, 4), true, QRectF(1, 2, 3, 4) },
    { "sizeFFromText", Setting::SizeF, QStringLiteral("big"), false, {} },
};

INSTANTIATE_TEST_SUITE_P(Types, SettingConversionTest, ::testing::ValuesIn(conversionCases),
    [](const auto& info) { return std::string(info.param.name); });

// Without a type there is nothing to convert to, so even a value of a different type than the one
// before is taken as it is.
TEST_F(SettingTest, untypedSettingKeepsValuesUnconverted)
{
    Setting setting;
    setting.setValue(QStringLiteral("x"));
    EXPECT_EQ(setting.value(), QVariant(QStringLiteral("x")));
    setting.setValue(QPoint(3, 4));
    EXPECT_EQ(setting.value(), QVariant(QPoint(3, 4)));
}

// One script of calls per case, and the valueChanged arguments and defaultValueChanged count it gives.
struct SignalCase {
    const char* name;
    std::function<void(Setting&)> arrange;
    std::function<void(Setting&)> act;
    QVariantList valueSignals;
    int defaultSignals;
    QVariant valueAfter;
};

// Each case runs a short script against an int Setting with the default 5.
class SettingSignalTest : public ::testing::TestWithParam<SignalCase> { };

TEST_P(SettingSignalTest, emitsOnlyWhenTheRulesSay)
{
    const SignalCase& c = GetParam();
    Setting setting(QStringLiteral("k"), Setting::Int, 5);
    // Runs before the spies exist, so the signals of the preparation are not counted.
    if (c.arrange)
        c.arrange(setting);
    QSignalSpy values(&setting, &Setting::valueChanged);
    QSignalSpy defaults(&setting, &Setting::defaultValueChanged);
    c.act(setting);

    QVariantList arguments;
    // Collects the first argument of each emission in order, which lets one comparison check both
    // the number of signals and the values they passed.
    for (const QList<QVariant>& signal : values)
        arguments.append(signal.at(0));
    EXPECT_EQ(arguments, c.valueSignals);
    EXPECT_EQ(defaults.count(), c.defaultSignals);
    EXPECT_EQ(setting.value(), c.valueAfter);
}

// A stored value hides the default. With 7 stored, a new default of 9 sends defaultValueChanged
// only; with nothing stored, the visible value changes as well and valueChanged passes 9. A stored
// value equal to the default is still stored: setting 5 is silent, but a later reset sends
// valueChanged with 5.
const SignalCase signalCases[] = {
    { "sameValueTwiceEmitsOnce", nullptr,
        [](Setting& s) {
            s.setValue(7);
            // The repeat must be silent: the single 7 in the expected list stands for both calls.
            s.setValue(7);
        },
        { 7 }, 0, 7 },
    { "valueEqualToDefaultIsStoredSilently", nullptr, [](Setting& s) { s.setValue(5); }, {}, 0, 5 },
    { "storedValueEqualToDefaultStillResets", [](Setting& s) { s.setValue(5); },
        [](Setting& s) { s.reset(); }, { 5 }, 0, 5 },
    { "defaultChangeWithoutStoredValue", nullptr, [](Setting& s) { s.setDefaultValue(9); }, { 9 }, 1, 9 },
    { "defaultChangeWithStoredValue", [](Setting& s) { s.setValue(7); },
        [](Setting& s) { s.setDefaultValue(9); }, {}, 1, 7 },
    { "sameDefaultChangesNothing", nullptr, [](Setting& s) { s.setDefaultValue(5); }, {}, 0, 5 },
    { "resetWithoutStoredValue", nullptr, [](Setting& s) { s.reset(); }, {}, 0, 5 },
    { "resetPassesTheDefault", [](Setting& s) { s.setValue(7); }, [](Setting& s) { s.reset(); }, { 5 }, 0,
        5 },
    { "refusedValueEmitsNothing", nullptr, [](Setting& s) { s.setValue(QStringLiteral("abc")); }, {}, 0, 5 },
    { "refusedDefaultEmitsNothing", nullptr, [](Setting& s) { s.setDefaultValue(QStringLiteral("abc")); }, {},
        0, 5 },
};

INSTANTIATE_TEST_SUITE_P(Rules, SettingSignalTest, ::testing::ValuesIn(signalCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingTest, refusalsAreLoggedAndChangeNothing)
{
    // The action receives a complete Setting with key, type and default. Rows that need an empty
    // one create it themselves and leave the one passed in unused.
    struct Case {
        const char* message;
        std::function<void(Setting&)> act;
        const char* field;
        const char* fieldValue;
    };
    const std::vector<Case> cases = {
        { "re-assigning the key is not supported", [](Setting& s) { s.setKey(QStringLiteral("other")); },
            "key", "other" },
        { "rejecting invalid key",
            [](Setting& s) {
                // The rejection of an empty key has to be tried on a Setting without a key, as
                // otherwise the refusal to re-assign would be reported.
                Setting unkeyed;
                unkeyed.setKey(QString());
                EXPECT_TRUE(unkeyed.key().isEmpty());
            },
            nullptr, nullptr },
        { "re-assigning the type is not supported", [](Setting& s) { s.setType(Setting::Bool); }, "type",
            "Bool" },
        { "rejecting invalid type",
            [](Setting& s) {
                // The same holds for the type: only an untyped Setting gets as far as the check
                // for an invalid one.
                Setting untyped;
                untyped.setType(Setting::Invalid);
                EXPECT_EQ(untyped.type(), Setting::Invalid);
            },
            nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LogCapture::instance().clear();
        Setting setting(QStringLiteral("k"), Setting::Int, 3);
        c.act(setting);
        // Checked for each row, so a refused call must not have altered the key or the type on the
        // way.
        EXPECT_EQ(setting.key(), QStringLiteral("k"));
        EXPECT_EQ(setting.type(), Setting::Int);
        const auto records = LogCapture::instance().withMessage(c.message);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, flog::error_level);
        if (c.field) {
            EXPECT_EQ(records[0].field(c.field), c.fieldValue);
        }
    }
}

TEST_F(SettingTest, logRecordsDescribeTheSetting)
{
    Setting setting(QStringLiteral("volume"), Setting::Int, 3);
    setting.setValue(7);
    setting.setKey(QStringLiteral("again"));
    const auto records = LogCapture::instance().withMessage("re-assigning the key is not supported");
    ASSERT_EQ(records.size(), 1u);
    // The refused key change produces the record, and the form still shows the old key "volume".
    // It lists the stored 7 and the default 3 separately.
    EXPECT_EQ(records[0].field("obj"), "Setting[key=volume,type=int,value=7,defaultValue=3]");
    EXPECT_EQ(Setting::logForm(nullptr), "Setting[nullptr]");
}

TEST_F(SettingTest, typeArrivingLaterConvertsOrResetsEarlierValues)
{
    struct Case {
        const char* name;
        QVariant value;
        QVariant defaultValue;
        QVariant expectedValue;
        QVariant expectedDefault;
        std::vector<std::string> warnings;
    };
    // A null QVariant that already carries the type int. It is what value() gives once a type is
    // set but there is neither a value nor a default.
    const QVariant nullInt { QMetaType::fromType<int>() };
    // In "value incompatible", "abc" can't become an int and is dropped, so value() falls back to
    // the converted default 7. In "default incompatible" the stored 5 hides the lost default,
    // which becomes a null int.
    const std::vector<Case> cases = {
        { "convertible", QStringLiteral("5"), QStringLiteral("7"), 5, 7, {} },
        { "value incompatible", QStringLiteral("abc"), QStringLiteral("7"), 7, 7,
            { "resetting existing value that is incompatible with the newly set type" } },
        { "default incompatible", QStringLiteral("5"), QStringLiteral("x"), 5, nullInt,
            { "resetting default value that is incompatible with the newly set type" } },
        { "nothing set", QVariant(), QVariant(), nullInt, nullInt, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture::instance().clear();
        Setting setting;
        // An invalid entry in the table means that the call is left out, not that an invalid value
        // is set.
        if (c.value.isValid())
            setting.setValue(c.value);
        if (c.defaultValue.isValid())
            setting.setDefaultValue(c.defaultValue);
        QSignalSpy defaults(&setting, &Setting::defaultValueChanged);
        setting.setType(Setting::Int);
        EXPECT_EQ(setting.value(), c.expectedValue);
        EXPECT_EQ(setting.defaultValue(), c.expectedDefault);
        EXPECT_EQ(setting.defaultValue().metaType(), QMetaType::fromType<int>());
        // One signal is expected even when nothing was set, because the default turns from an
        // untyped QVariant into a null int.
        EXPECT_EQ(defaults.count(), 1);
        EXPECT_EQ(LogCapture::instance().problems(), c.warnings);
    }
}

// The outcome for an invalid QVariant depends on whether a type is known and whether something is
// stored, so three Settings are needed.
TEST_F(SettingTest, invalidValuesFollowTheStoredState)
{
    // Untyped without a stored value: nothing happens and nothing is logged.
    Setting empty;
    QSignalSpy emptySpy(&empty, &Setting::valueChanged);
    empty.setValue(QVariant());
    EXPECT_EQ(emptySpy.count(), 0);
    EXPECT_TRUE(LogCapture::instance().records().empty());

    // Typed with a stored value: refused.
    Setting typed(QStringLiteral("k"), Setting::Int, 1);
    typed.setValue(4);
    typed.setValue(QVariant());
    EXPECT_EQ(typed.value(), QVariant(4));
    EXPECT_EQ(
        LogCapture::instance().problems(), std::vector<std::string> { "can't set a value of wrong type" });

    // Untyped with a stored value: replaced after a warning.
    LogCapture::instance().clear();
    Setting untyped;
    untyped.setValue(QStringLiteral("x"));
    untyped.setValue(QVariant());
    // The stored text is gone, and without a default there is nothing valid to fall back on.
    EXPECT_FALSE(untyped.value().isValid());
    EXPECT_EQ(LogCapture::instance().problems(), std::vector<std::string> { "setting got an invalid value" });
}

// Readiness is reached once, when key, type and a non-null value or default have come together, in
// whatever order. Later changes don't take it back.
TEST_F(SettingTest, readinessNeedsKeyTypeAndValueAndNeverGoesBack)
{
    struct Case {
        const char* name;
        std::function<void(Setting&)> act;
        bool ready;
    };
    const std::vector<Case> cases = {
        { "nothing", [](Setting&) {}, false },
        { "key and type only",
            [](Setting& s) {
                s.setKey(QStringLiteral("k"));
                s.setType(Setting::Int);
            },
            false },
        { "key, type, default",
            [](Setting& s) {
                s.setKey(QStringLiteral("k"));
                s.setType(Setting::Int);
                s.setDefaultValue(1);
            },
            true },
        { "value before key and type",
            [](Setting& s) {
                s.setValue(2);
                s.setType(Setting::Int);
                // The value came first and was typed second, so here the key completes the set and
                // triggers the one signal.
                s.setKey(QStringLiteral("k"));
            },
            true },
        { "value without key", [](Setting& s) { s.setValue(2); }, false },
        { "false over a null default",
            [](Setting& s) {
                s.setKey(QStringLiteral("k"));
                s.setType(Setting::Bool);
                // The value false must count as a value. Testing it for truth instead of for null
                // would leave this Setting unready for good.
                s.setValue(false);
            },
            true },
        { "ready, then reset to a null default",
            [](Setting& s) {
                s.setKey(QStringLiteral("k"));
                s.setType(Setting::Int);
                s.setValue(2);
                // After the reset the value is null again, yet the Setting stays ready and sends
                // no second signal.
                s.reset();
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Setting setting;
        QSignalSpy spy(&setting, &Setting::readyChanged);
        c.act(setting);
        EXPECT_EQ(setting.ready(), c.ready);
        // One signal for a ready Setting and none otherwise, however many calls the script made.
        EXPECT_EQ(spy.count(), c.ready ? 1 : 0);
    }
    // When the constructor receives everything, no signal could be observed from outside, so the
    // state is queried directly.
    EXPECT_TRUE(Setting(QStringLiteral("k"), Setting::Bool, false).ready())
        << "a non-null default is ready at once";
    EXPECT_FALSE(Setting(QStringLiteral("k"), Setting::Bool).ready());
}

} // namespace

// Records, fields and their printed forms, and the logging exception.

#include "flog_test_support.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QLine>
#include <QLineF>
#include <QLocale>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

enum PlainColour { Red, Green, Blue };
enum class ScopedState : std::uint8_t { Idle = 3, Busy = 200 };

std::string fieldValue(const flog::field& f)
{
    return f.value;
}

std::string message(const std::function<void(flog::record&)>& fill)
{
    flog::record rec("f.cpp", 1, "f", flog::info_level, nullptr);
    fill(rec);
    return rec.messageText();
}

TEST(FieldForms, ScalarsAndTexts)
{
    const char* nullText = nullptr;
    const struct {
        const char* what;
        std::string actual;
        std::string expected;
    } table[] = {
        { "bool true", fieldValue(flog::field("k", true)), "yes" },
        { "bool false", fieldValue(flog::field("k", false)), "no" },
        { "int", fieldValue(flog::field("k", -12)), "-12" },
        { "unsigned", fieldValue(flog::field("k", 4000000000u)), "4000000000" },
        { "int64", fieldValue(flog::field("k", std::int64_t { -9000000000000 })), "-9000000000000" },
        { "uint64 max", fieldValue(flog::field("k", std::uint64_t { ULLONG_MAX })), "18446744073709551615" },
        { "uint8 as number", fieldValue(flog::field("k", std::uint8_t { 200 })), "200" },
        { "int8 as number", fieldValue(flog::field("k", std::int8_t { -3 })), "-3" },
        { "short", fieldValue(flog::field("k", short { -7 })), "-7" },
        { "double", fieldValue(flog::field("k", 3.14159265)), "3.14159" },
        { "float", fieldValue(flog::field("k", 0.5f)), "0.5" },
        { "large double", fieldValue(flog::field("k", 1234567.0)), "1.23457e+06" },
        { "text", fieldValue(flog::field("k", "abc")), "abc" },
        { "null text", fieldValue(flog::field("k", nullText)), "nullptr" },
        { "nullptr", fieldValue(flog::field("k", nullptr)), "nullptr" },
        { "std::string", fieldValue(flog::field("k", std::string("a\nb"))), "a\nb" },
        { "QString utf8", fieldValue(flog::field("k", QStringLiteral("Gr\u00fc\u00dfe"))),
            "Gr\xc3\xbc\xc3\x9f"
            "e" },
        { "QStringList empty", fieldValue(flog::field("k", QStringList {})), "[]" },
        { "QStringList", fieldValue(flog::field("k", QStringList { "a", "b" })), "[a,b]" },
        { "QStringList items unquoted", fieldValue(flog::field("k", QStringList { "a b", "", "c" })),
            "[a b,,c]" },
        { "QByteArray hex", fieldValue(flog::field("k", QByteArray::fromHex("00ff10ab"))), "00ff10ab" },
        { "QByteArray empty", fieldValue(flog::field("k", QByteArray())), "" },
        { "QUrl valid", fieldValue(flog::field("k", QUrl("https://example.org/a%20b?x=1"))),
            "https://example.org/a b?x=1" },
        { "QUrl default", fieldValue(flog::field("k", QUrl())), "invalid_url" },
        { "QUrl invalid", fieldValue(flog::field("k", QUrl("http://[::1"))), "invalid_url" },
        { "QUrl hides password", fieldValue(flog::field("k", QUrl("https://user:secret@example.org/"))),
            "https://user@example.org/" },
        { "std::exception", fieldValue(flog::field("k", std::runtime_error("went wrong"))), "went wrong" },
        { "ms", fieldValue(flog::field("k", std::chrono::milliseconds(1500))), "1500 ms" },
        { "s", fieldValue(flog::field("k", std::chrono::seconds(2))), "2000 ms" },
        { "plain enum", fieldValue(flog::field("k", Blue)), "2" },
        { "scoped enum", fieldValue(flog::field("k", ScopedState::Busy)), "200" },
        { "Q_ENUM key", fieldValue(flog::field("k", Qt::PreciseTimer)), "PreciseTimer" },
        // 3 lies inside the enumeration's range but has no key.
        { "Q_ENUM without key", fieldValue(flog::field("k", static_cast<Qt::TimerType>(3))), "invalid" },
        { "Q_ENUM of a gadget", fieldValue(flog::field("k", QLocale::German)), "German" },
        { "QSize", fieldValue(flog::field("k", QSize(640, 480))), "QSize[640x480]" },
        { "QSizeF", fieldValue(flog::field("k", QSizeF(1.5, 2))), "QSizeF[1.5x2]" },
        { "QPoint", fieldValue(flog::field("k", QPoint(-1, 2))), "QPoint[-1,2]" },
        { "QPointF", fieldValue(flog::field("k", QPointF(0.25, 3))), "QPointF[0.25,3]" },
        { "QRect", fieldValue(flog::field("k", QRect(0, 0, 10, 20))),
            "QRect[topLeft=QPoint[0,0],size=QSize[10x20]]" },
        { "QRect from corners", fieldValue(flog::field("k", QRect(QPoint(5, 6), QPoint(5, 6)))),
            "QRect[topLeft=QPoint[5,6],size=QSize[1x1]]" },
        { "QRectF", fieldValue(flog::field("k", QRectF(1.5, 2, 3, 4.25))),
            "QRectF[topLeft=QPointF[1.5,2],size=QSizeF[3x4.25]]" },
        { "QLine", fieldValue(flog::field("k", QLine(1, 2, 3, 4))), "QLine[p1=QPoint[1,2],p2=QPoint[3,4]]" },
        { "QLineF", fieldValue(flog::field("k", QLineF(0.5, 1, 2, 3))),
            "QLineF[p1=QPointF[0.5,1],p2=QPointF[2,3]]" },
    };
    for (const auto& row : table) {
        EXPECT_EQ(row.actual, row.expected) << row.what;
    }
}

TEST(FieldForms, DatesAndLocaleFollowTheDefaultLocale)
{
    const QDate date(2024, 5, 1);
    const QTime time(8, 15, 42);
    const QLocale locale;
    EXPECT_EQ(flog::field("k", date).value,
        "QDate[" + locale.toString(date, QLocale::ShortFormat).toStdString() + "]");
    EXPECT_EQ(flog::field("k", time).value,
        "QTime[" + locale.toString(time, QLocale::ShortFormat).toStdString() + "]");
    const QDateTime dateTime(date, time);
    EXPECT_EQ(flog::field("k", dateTime).value,
        "QDateTime[" + locale.toString(dateTime, QLocale::ShortFormat).toStdString() + "]");
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(flog::field("k", german).value, "QLocale[Deutschland-Deutsch]");
}

TEST(FieldForms, Variants)
{
    const struct {
        const char* what;
        QVariant value;
        std::string expected;
    } table[] = {
        { "invalid", QVariant(), "[Invalid]" },
        { "bool", QVariant(true), "yes" },
        { "int", QVariant(-5), "-5" },
        { "uint64", QVariant(qulonglong(18446744073709551615ull)), "18446744073709551615" },
        { "double", QVariant(2.5), "2.5" },
        { "QChar low byte", QVariant(QChar(0x141)), "A" },
        { "QString", QVariant(QStringLiteral("text")), "text" },
        { "QStringList", QVariant(QStringList { "x", "y" }), "[x,y]" },
        { "QByteArray", QVariant(QByteArray("\x01\xfe", 2)), "01fe" },
        { "QUrl", QVariant(QUrl("https://example.org")), "https://example.org" },
        { "QUrl invalid", QVariant(QUrl()), "invalid_url" },
        { "QRect", QVariant(QRect(1, 2, 3, 4)), "QRect[topLeft=QPoint[1,2],size=QSize[3x4]]" },
        { "QSizeF", QVariant(QSizeF(1, 2)), "QSizeF[1x2]" },
        { "QPoint", QVariant(QPoint(1, 2)), "QPoint[1,2]" },
        { "QLineF", QVariant(QLineF(1, 2, 3, 4)), "QLineF[p1=QPointF[1,2],p2=QPointF[3,4]]" },
    };
    for (const auto& row : table) {
        EXPECT_EQ(flog::field("k", row.value).value, row.expected) << row.what;
    }
}

TEST(FieldForms, QObjectInQtsDebugFormWithoutQuotes)
{
    QTimer timer;
    timer.setObjectName("myTimer");
    QString debugText;
    QDebug(&debugText) << static_cast<QObject*>(&timer);
    const std::string qtForm = debugText.trimmed().remove('"').toStdString();

    const std::string value = flog::field("k", &timer).value;
    EXPECT_EQ(value, qtForm);
    EXPECT_EQ(value.rfind("QTimer(0x", 0), 0u) << value;
    EXPECT_NE(value.find(", name = myTimer)"), std::string::npos) << value;

    QObject unnamed;
    EXPECT_EQ(flog::field("k", &unnamed).value,
        "QObject(0x" + QByteArray::number(quintptr(&unnamed), 16).toStdString() + ")");
    EXPECT_EQ(flog::field("k", static_cast<const QObject*>(nullptr)).value, "QObject(0x0)");
    EXPECT_EQ(flog::objField(&timer).key, "obj");
    EXPECT_EQ(flog::objField(&timer).value, value);
}

TEST(FieldForms, RawPointersAsSixteenUpperCaseHexDigits)
{
    const void* pointer = reinterpret_cast<const void*>(std::uintptr_t { 0xabcdef12 });
    EXPECT_EQ(flog::field("k", pointer).value, "00000000ABCDEF12");
    int local = 0;
    const auto text = flog::field("k", &local).value;
    EXPECT_EQ(text.size(), 16u);
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
    EXPECT_EQ(flog::objField(static_cast<const void*>(pointer)).value, "00000000ABCDEF12");
    // The same form inside a message.
    EXPECT_EQ(message([&](flog::record& rec) { rec << "at " << pointer; }), "at 00000000ABCDEF12");
}

TEST(MessageForms, SameFormsAsFields)
{
    EXPECT_EQ(message([](flog::record& rec) { rec << true << ' ' << false; }), "yes no");
    EXPECT_EQ(message([](flog::record& rec) { rec << "n=" << 5 << ' ' << 2.5 << ' ' << std::uint8_t { 7 }; }),
        "n=5 2.5 7");
    EXPECT_EQ(message([](flog::record& rec) { rec << static_cast<const char*>(nullptr); }), "nullptr");
    EXPECT_EQ(message([](flog::record& rec) {
        rec << QStringList { "a", "b" } << QByteArray("\xab", 1);
    }),
        "[a,b]ab");
    EXPECT_EQ(message([](flog::record& rec) {
        rec << Qt::CoarseTimer << ' ' << Green << ' ' << ScopedState::Idle;
    }),
        "CoarseTimer 1 3");
    EXPECT_EQ(message([](flog::record& rec) { rec << std::chrono::seconds(3) << ", " << QSize(1, 2); }),
        "3000 ms, QSize[1x2]");
    EXPECT_EQ(
        message([](flog::record& rec) { rec << QStringLiteral("\u00e9t\u00e9") << QLatin1String(" ok"); }),
        "\xc3\xa9t\xc3\xa9 ok");
    QObject object;
    EXPECT_EQ(message([&](flog::record& rec) { rec << &object; }), flog::detail::qobjectDebugForm(&object));
}

TEST(FieldKeys, LeadingUnderscoreDropped)
{
    EXPECT_STREQ(flog::fieldKey("_state"), "state");
    EXPECT_STREQ(flog::fieldKey("_"), "_");
    EXPECT_STREQ(flog::fieldKey("state"), "state");
    EXPECT_STREQ(flog::fieldKey("__x"), "_x");
    EXPECT_STREQ(flog::fieldKey(""), "");

    const int _count = 3;
    const flog::field f = FLOG_FIELD(_count);
    EXPECT_EQ(f.key, "count");
    EXPECT_EQ(f.value, "3");
    EXPECT_EQ(flog::field(nullptr, 1).key, "nullptr");
}

TEST(Records, EveryRecordStartsWithOneFuncField)
{
    flog::record rec(nullptr, 3, nullptr, flog::info_level, nullptr);
    EXPECT_STREQ(rec.file, "unknown");
    ASSERT_EQ(rec.fields.size(), 1u);
    EXPECT_EQ(rec.fields[0].key, "func");
    EXPECT_EQ(rec.fields[0].value, "unknown");
    EXPECT_EQ(rec.messageText(), "");

    flogtest::CaptureLogger capture;
    {
        FLOG_INFO;
    } // the global logger: goes nowhere here, must not crash
    {
        capture.logger.info(__FILE__, __LINE__, FLOG_FUNCTION);
    }
    ASSERT_EQ(capture.hook->fields().size(), 1u);
    const auto fields = capture.hook->fields()[0];
    ASSERT_EQ(fields.size(), 1u);
    // The anonymous namespace is left out of the name.
    EXPECT_EQ(fields[0].value, "Records_EveryRecordStartsWithOneFuncField_Test::TestBody");
}

flog::record makeRecord(flog::logger& logger)
{
    flog::record rec = logger.warning("maker.cpp", 9, "makeRecord");
    rec << "made";
    return rec;
}

TEST(Records, MovedRecordIsWrittenOnce)
{
    flogtest::CaptureLogger capture;
    {
        flog::record outer = makeRecord(capture.logger);
        outer << flog::field("after", "move");
        flog::record moved(std::move(outer));
        EXPECT_EQ(outer.logger, nullptr);
        EXPECT_TRUE(capture.hook->lines().empty());
    }
    const auto fields = capture.hook->fields();
    ASSERT_EQ(fields.size(), 1u);
    ASSERT_EQ(fields[0].size(), 2u);
    EXPECT_EQ(fields[0][1].value, "move");
    EXPECT_NE(capture.hook->lines()[0].find(" made"), std::string::npos);
}

TEST(Records, NullLoggerWritesNothing)
{
    flogtest::CaptureLogger capture;
    {
        flog::record rec("f.cpp", 1, "f", flog::error_level, nullptr);
    }
    EXPECT_TRUE(capture.hook->lines().empty());
}

[[noreturn]] void throwingHelper(const QObject* owner)
{
    throw FLOG_OBJ_EXCEPTION(owner, "could not open device")
        << flog::field("device", "cam0") << flog::field("code", 5);
}

TEST(Exceptions, CarryFuncObjectAndFields)
{
    QObject owner;
    try {
        throwingHelper(&owner);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "could not open device");
        const auto& fe = dynamic_cast<const flog::exception&>(e);
        ASSERT_EQ(fe.fields.size(), 4u);
        EXPECT_EQ(fe.fields[0].key, "func");
        EXPECT_EQ(fe.fields[0].value, "throwingHelper");
        EXPECT_EQ(fe.fields[1].key, "obj");
        EXPECT_EQ(fe.fields[1].value, flog::detail::qobjectDebugForm(&owner));
        EXPECT_EQ(fe.fields[2].value, "cam0");
        EXPECT_EQ(fe.fields[3].value, "5");
    }
    const int plain = 0;
    const flog::exception withAddress("f.cpp", 1, "f", static_cast<const void*>(&plain), "m");
    EXPECT_EQ(withAddress.fields[1].value, flog::detail::rawPointer(&plain));
    const flog::exception unnamed(nullptr, 1, nullptr, std::string("m"));
    EXPECT_STREQ(unnamed.file, "unknown");
    EXPECT_EQ(unnamed.fields[0].value, "unknown");
}

int throwLine = 0;

void thrower()
{
    throwLine = __LINE__ + 1;
    throw FLOG_EXCEPTION("disk is full") << flog::field("path", "/tmp/x");
}

void catcher(flog::logger& logger, flog::level lvl)
{
    try {
        thrower();
    } catch (flog::exception& e) {
        logger.log(lvl, __FILE__, __LINE__, "catcher") << std::move(e);
        EXPECT_TRUE(e.fields.empty());
    }
}

TEST(Exceptions, LoggedWholeByTheCatcher)
{
    flogtest::FixedClock clock;
    flogtest::CaptureLogger capture;
    catcher(capture.logger, flog::critical_level);
    catcher(capture.logger, flog::error_level);
    const auto lines = capture.hook->lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string expectedFields = "func=catcher func=thrower path=/tmp/x";
    const std::string critical = lines[0];
    EXPECT_EQ(critical.rfind("CRIT"), 0u);
    EXPECT_NE(critical.find(" disk is full "), std::string::npos) << critical;
    EXPECT_NE(
        critical.find(expectedFields + " location=" + __FILE__ + ":" + std::to_string(throwLine) + "\n"),
        std::string::npos)
        << critical;
    EXPECT_EQ(lines[1].find("location="), std::string::npos);
    EXPECT_NE(lines[1].find(expectedFields + "\n"), std::string::npos) << lines[1];
}

} // namespace

namespace {

TEST(Exceptions, ConstAndStandardExceptionsInMessages)
{
    flogtest::CaptureLogger capture;
    try {
        thrower();
    } catch (const flog::exception& e) {
        capture.logger.error("c.cpp", 1, "catcher") << e;
        EXPECT_EQ(e.fields.size(), 2u); // copied, not emptied
    }
    try {
        throw std::out_of_range("index 9");
    } catch (const std::exception& e) {
        capture.logger.error("c.cpp", 2, "catcher") << "failed: " << e << flog::field("error", e);
    }
    const auto lines = capture.hook->lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" disk is full "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("func=catcher func=thrower path=/tmp/x\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" failed: index 9 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" error=index 9\n"), std::string::npos) << lines[1];
}

} // namespace

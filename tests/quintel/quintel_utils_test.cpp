// QuintelUtils: the one-instance rule through the engine's factory, and the helpers.

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "log_capture.h"
#include "quintel_utils.h"

// Exercises a QML singleton that may exist once per process, and the helper functions it offers.
// Registration has to run before the QML import can find the module, so the suite setup does it
// first, then creates one engine and fetches the singleton from it. The fixture's tests share that
// one object, since a second could not be made, and whatever a test changes in it or in the system
// clipboard and cursor is still there for the next.
void qml_register_types_Quintel();

namespace {

// Creates a small QML object whose property reads the singleton, and returns what the property
// holds. The result is null if the object cannot be created or the engine gets no singleton. The
// object dies on return, but the singleton belongs to the engine, so the pointer is good as long
// as the engine lives.
QObject* singletonOf(QQmlEngine& engine, const char* name)
{
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQml\nimport Quintel\nQtObject { property var it: ") + name + "\n}",
        QUrl(QStringLiteral("inline.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (object == nullptr) {
        return nullptr;
    }
    return object->property("it").value<QObject*>();
}

class QuintelUtilsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qml_register_types_Quintel();
        engine = new QQmlEngine;
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        utils = qobject_cast<QuintelUtils*>(singletonOf(*engine, "QuintelUtils"));
    }

    static inline QQmlEngine* engine = nullptr;
    static inline QuintelUtils* utils = nullptr;
};

// FocusTool is a singleton per engine, so the second engine gets its own. QuintelUtils is one per
// process: the second engine gets null and one logged error, and direct construction throws.
TEST_F(QuintelUtilsTest, OneEngineOwnsTheOnlyInstance)
{
    ASSERT_NE(utils, nullptr);
    EXPECT_EQ(singletonOf(*engine, "QuintelUtils"), utils);
    QObject* focusTool = singletonOf(*engine, "FocusTool");
    ASSERT_NE(focusTool, nullptr);
    EXPECT_EQ(singletonOf(*engine, "FocusTool"), focusTool);

    LogCapture& logs = LogCapture::instance();
    logs.clear();
    QQmlEngine second;
    second.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject* secondTool = singletonOf(second, "FocusTool");
    ASSERT_NE(secondTool, nullptr);
    EXPECT_NE(secondTool, focusTool);
    EXPECT_EQ(singletonOf(second, "QuintelUtils"), nullptr);
    const auto errors = logs.withMessage("there's already an instance of QuintelUtils");
    ASSERT_EQ(errors.size(), 1u) << logs.dump();
    EXPECT_EQ(errors[0].level, flog::error_level);
    EXPECT_THROW(QuintelUtils direct, flog::exception);
}

// Input that cannot be unpacked gives an empty string, the same result as encoded empty text, so a
// caller cannot tell the two apart.
TEST_F(QuintelUtilsTest, CompressedBase64RoundTrips)
{
    EXPECT_EQ(utils->compressStringWithBase64(QString()), QStringLiteral("AAAAAA=="));
    EXPECT_EQ(utils->uncompressStringWithBase64(QStringLiteral("AAAAAA==")), QString());
    const QString texts[]
        = { QStringLiteral("hello"), QStringLiteral("Grüße, 世界 🎉"), QString(2000, QChar('x')) };
    for (const QString& text : texts) {
        EXPECT_EQ(utils->uncompressStringWithBase64(utils->compressStringWithBase64(text)), text);
    }
    EXPECT_EQ(utils->uncompressStringWithBase64(QStringLiteral("not a compressed value")), QString());
}

// The offset of 20 is taken off the rectangle before the test. At x = -15 it then starts at 5 and
// fits; at x = -985 it ends left of 0. The areas are not joined: x 1440 to 2399 crosses the border
// at 1920 and fails, though both halves are covered.
TEST_F(QuintelUtilsTest, ContainmentNeedsTheShrunkRectangleOnOneScreen)
{
    const QList<QRect> one { QRect(0, 0, 1920, 1040) };
    const QList<QRect> two { QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024) };
    struct Case {
        const char* name;
        QList<QRect> areas;
        QRect geometry;
        bool expected;
    };
    const Case cases[] = {
        { "null rectangle on a screen", one, QRect(100, 100, 0, 0), false },
        { "15 px off the left edge, offset 20", one, QRect(-15, 100, 1000, 600), true },
        { "only 15 columns on the area", one, QRect(-985, 100, 1000, 600), false },
        { "inside", one, QRect(100, 100, 800, 600), true },
        { "half on each screen", two, QRect(1420, 100, 1000, 600), false },
        { "wholly on the second screen", two, QRect(2000, 100, 1000, 600), true },
        { "mostly below the work area", one, QRect(100, 900, 800, 600), false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuintelUtils::areasContainGeometry(c.areas, c.geometry, 20), c.expected) << c.name;
    }
}

TEST_F(QuintelUtilsTest, AncestorsTextsAndFixedValues)
{
    QQuickItem parent;
    QQuickItem child(&parent);
    EXPECT_TRUE(utils->hasItemAsAncestor(&parent, &child));
    EXPECT_FALSE(utils->hasItemAsAncestor(&child, &child));
    EXPECT_FALSE(utils->hasItemAsAncestor(nullptr, &child));
    EXPECT_EQ(utils->htmlToRawText(QStringLiteral("<b>bold</b> text")), QStringLiteral("bold text"));

    QSignalSpy speed(utils, &QuintelUtils::animationSpeedFactorChanged);
    // The write has no effect: the factor stays at 1.0 and no signal is sent.
    utils->setProperty("animationSpeedFactor", 3.0);
    EXPECT_DOUBLE_EQ(utils->animationSpeedFactor(), 1.0);
    EXPECT_EQ(speed.size(), 0);
    EXPECT_FALSE(utils->isMacOSVersionOrNewer(1, 0));
    EXPECT_TRUE(utils->isOSVersionOrNewer(1, 0));
    EXPECT_FALSE(utils->isOSVersionOrNewer(999, 0));
    EXPECT_TRUE(utils->getOSInfo().startsWith(QSysInfo::kernelType() + QLatin1Char(' ')));

    QSignalSpy margins(utils, &QuintelUtils::safeAreaMarginsChanged);
    utils->updateSafeAreaMargins(QMargins(1, 2, 3, 4));
    utils->updateSafeAreaMargins(QMargins(1, 2, 3, 4));
    EXPECT_EQ(margins.size(), 2) << "the slot signals also when unchanged";
}

TEST_F(QuintelUtilsTest, ClipboardHtmlBecomesPlainTextAndPlainTextStays)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard takes ownership of the data in setMimeData(), so it is not deleted here.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>rich</b>"));
    data->setText(QStringLiteral("rich"));
    clipboard->setMimeData(data);
    ASSERT_TRUE(clipboard->mimeData()->hasHtml());
    utils->convertClipboardHtmlToPlainText();
    EXPECT_FALSE(clipboard->mimeData()->hasHtml());
    EXPECT_EQ(clipboard->text(), QStringLiteral("rich"));

    QSignalSpy changed(utils, &QuintelUtils::clipboardDataChanged);
    utils->copyToClipboard(QStringLiteral("plain"));
    EXPECT_GE(changed.size(), 1);
    changed.clear();
    // Plain text must be left alone: writing it back would signal another clipboard change, which
    // the cleared spy would count.
    utils->convertClipboardHtmlToPlainText();
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(clipboard->text(), QStringLiteral("plain"));
}

// cursorPos() follows the cursor at once, but the signal comes from updateCursorPosition(), and
// only when the position differs from the last one it saw.
TEST_F(QuintelUtilsTest, CursorPositionIsLiveAndPolled)
{
    QSignalSpy moved(utils, &QuintelUtils::cursorPosChanged);
    const QPoint target = utils->cursorPos() + QPoint(37, 11);
    QCursor::setPos(target);
    EXPECT_EQ(utils->cursorPos(), target);
    utils->updateCursorPosition();
    EXPECT_EQ(moved.size(), 1);
    utils->updateCursorPosition();
    EXPECT_EQ(moved.size(), 1);
}

} // namespace

// The family behind the generic "monospace" family is a real one, and fixed-pitch: narrow and wide
// letters take the same room.
TEST_F(QuintelUtilsTest, MonospaceFamilyIsResolvedAndFixedPitch)
{
    ASSERT_NE(utils, nullptr);
    const QString family = utils->monospaceFontFamily();
    ASSERT_FALSE(family.isEmpty());
    EXPECT_NE(family, QStringLiteral("monospace"));
    QFont font(family);
    font.setPixelSize(9);
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << family.toStdString();
    const QFontMetricsF metrics(font);
    // Without this check, two widths of zero would pass as equal below.
    EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("iiiiiiii")), 0.0);
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("iiiiiiii")),
        metrics.horizontalAdvance(QStringLiteral("WWWWWWWW")));
}

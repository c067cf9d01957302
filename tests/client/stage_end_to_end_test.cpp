// The stage between two real clients: ada in process, driven by objectName, and hedy as the
// korvanta program in a child, seen through her X window and her console. Each has a
// korvanta-fakecam showing one plain colour of its own, so that a picture of the other can be
// told apart in a window's pixels; where the camera cannot run here (exit 77) the camera cases
// skip. One fresh start per entry.
#include <cmath>
#include <functional>
#include <memory>

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "fake_camera_fixture.h"
#include "second_client.h"
#include "test_client.h"

namespace {

// The colours the cameras show: saturated, far from the interface's colours, and kept well
// enough by the video coding to be counted with a tolerance.
const QColor adaColour(230, 20, 230);
const QColor hedyColour(20, 230, 230);

// A folder holding one picture of `colour` for a camera's --images.
bool writeCameraPicture(const QString& folder, const QColor& colour)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(folder + QStringLiteral("/picture.png"));
}

std::unique_ptr<QTemporaryDir> adaPictures;
std::unique_ptr<FakeCamera> adaCamera;
QString adaCameraProblem; // why ada's camera cannot run here (empty when it runs)
bool adaCameraFailed = false;

// Ada's camera must exist before the client lists cameras, so it starts before the client.
class StageEndToEndStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!testclient::runsSuite("StageEndToEndPictures") && !testclient::runsSuite("StageEndToEndBreak"))
            return;
        FakeCamera::folder();
        adaPictures = std::make_unique<QTemporaryDir>();
        if (!adaPictures->isValid() || !writeCameraPicture(adaPictures->path(), adaColour)) {
            adaCameraProblem = QStringLiteral("cannot write ada's camera picture");
            adaCameraFailed = true;
            return;
        }
        adaCamera = std::make_unique<FakeCamera>(
            QStringList { QStringLiteral("--name"), QStringLiteral("Ada Camera"), QStringLiteral("--images"),
                adaPictures->path() },
            QStringLiteral("video0"));
        const FakeCamera::Start started = adaCamera->start();
        if (started != FakeCamera::Start::Ready) {
            adaCameraProblem = adaCamera->message();
            adaCameraFailed = started == FakeCamera::Start::Failed;
        }
    }

    void TearDown() override
    {
        adaCamera.reset();
        adaPictures.reset();
    }
};

[[maybe_unused]] ::testing::Environment* const stageEndToEndStart
    = ::testing::AddGlobalTestEnvironment(new StageEndToEndStart);

// How many pixels of `image` (every second one in each direction) lie within `tolerance` of
// `colour` in each channel.
int countNear(const QImage& image, const QColor& colour, int tolerance = 40)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance
                && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// The rectangle holding the pixels near `colour`; empty when there are none.
QRect boundsOf(const QImage& image, const QColor& colour, int tolerance = 40)
{
    QRect bounds;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance
                && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                bounds |= QRect(x, y, 2, 2);
        }
    }
    return bounds;
}

void collectNamed(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found)
{
    if (item == nullptr)
        return;
    if (item->objectName() == objectName)
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collectNamed(child, objectName, found);
}

class StageEndToEndTest : public ClientTest {
protected:
    // The gallery's tiles as they are laid out: the loaded UserVideoElement of each grid cell.
    QList<QQuickItem*> galleryTiles()
    {
        QList<QQuickItem*> cells;
        collectNamed(client.window()->contentItem(), QStringLiteral("videoGridTile"), cells);
        QList<QQuickItem*> tiles;
        for (QQuickItem* cell : cells) {
            auto* tile = cell->property("item").value<QQuickItem*>();
            if (tile != nullptr && cell->isVisible())
                tiles.append(tile);
        }
        return tiles;
    }

    QString userIdOf(QQuickItem* tile)
    {
        auto* user = tile->property("user").value<QObject*>();
        return user != nullptr ? user->property("id").toString() : QString();
    }

    QQuickItem* galleryTileOf(const QString& userId)
    {
        for (QQuickItem* tile : galleryTiles()) {
            if (userIdOf(tile) == userId)
                return tile;
        }
        return nullptr;
    }

    // The platform's journal from the start.
    QJsonArray journal()
    {
        return client
            .platformControl(QJsonObject {
                { QStringLiteral("cmd"), QStringLiteral("journal") }, { QStringLiteral("since"), 0 } })
            .value(QStringLiteral("lines"))
            .toArray();
    }

    static QJsonObject lineObject(const QJsonValue& value)
    {
        if (value.isString())
            return QJsonDocument::fromJson(value.toString().toUtf8()).object();
        return value.toObject();
    }

    // Whether a journal line from `user`'s client carries a message of `kind` that `match` accepts.
    bool journalHolds(
        const QString& user, const QString& kind,
        const std::function<bool(const QJsonObject&)>& match = [](const QJsonObject&) { return true; })
    {
        for (const QJsonValue& value : journal()) {
            const QJsonObject line = lineObject(value);
            if (line.value(QStringLiteral("stream")).toString() != QLatin1String("fromClient")
                || line.value(QStringLiteral("user")).toString() != user)
                continue;
            const QJsonValue message = line.value(QStringLiteral("message")).toObject().value(kind);
            if (message.isObject() && match(message.toObject()))
                return true;
        }
        return false;
    }

    // The bandwidth mode of the last state update ada's client sent (0, the default, is left out of
    // a message); -1 before any.
    int adaLastBandwidthMode()
    {
        int mode = -1;
        for (const QJsonValue& value : journal()) {
            const QJsonObject line = lineObject(value);
            if (line.value(QStringLiteral("stream")).toString() != QLatin1String("fromClient")
                || line.value(QStringLiteral("user")).toString() != QLatin1String("user-ada"))
                continue;
            const QJsonValue update
                = line.value(QStringLiteral("message")).toObject().value(QStringLiteral("userStateUpdate"));
            if (update.isObject())
                mode = update.toObject().value(QStringLiteral("bandwidthMode")).toInt(0);
        }
        return mode;
    }

    // Hedy's window, raised above ada's, as the screen shows it.
    QImage hedyPixels(unsigned long window)
    {
        client.x().focusAndRaise(window);
        return client.x().rootImage(client.x().windowGeometry(window));
    }

    QImage adaPixels() { return client.window()->grabWindow(); }
};

class StageEndToEndCrowd : public StageEndToEndTest { };
class StageEndToEndPictures : public StageEndToEndTest { };
class StageEndToEndHand : public StageEndToEndTest { };
class StageEndToEndWaiting : public StageEndToEndTest { };
class StageEndToEndBreak : public StageEndToEndTest { };

// How many pixels (every second one in each direction) of two pictures of one size differ.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); y += 2) {
        for (int x = 0; x < a.width(); x += 2) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    }
    return count;
}

// The unary call of `method` ("ChangeHand", "ChatSend") in the journal whose request `match`
// accepts; an empty object when there is none.
QJsonObject journalCall(
    const QJsonArray& journal, const QString& method, const std::function<bool(const QJsonObject&)>& match)
{
    for (const QJsonValue& value : journal) {
        QJsonObject line = value.toObject();
        if (line.isEmpty() && value.isString())
            line = QJsonDocument::fromJson(value.toString().toUtf8()).object();
        if (!line.value(QStringLiteral("path")).toString().endsWith(QLatin1Char('/') + method))
            continue;
        if (match(line.value(QStringLiteral("request")).toObject()))
            return line;
    }
    return {};
}

// A copy of `value` in which every chat message with the text `text` comes from `userId`.
QJsonValue resent(const QJsonValue& value, const QString& text, const QString& userId, const QString& name)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& entry : value.toArray())
            array.append(resent(entry, text, userId, name));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    if (object.value(QStringLiteral("text")).toString() == text
        && object.contains(QStringLiteral("sender"))) {
        QJsonObject sender = object.value(QStringLiteral("sender")).toObject();
        sender.insert(QStringLiteral("userId"), userId);
        object.insert(QStringLiteral("sender"), sender);
        object.insert(QStringLiteral("senderDisplayName"), name);
        object.insert(QStringLiteral("id"), QStringLiteral("pushed-as-") + userId);
        return object;
    }
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = resent(it.value(), text, userId, name);
    return object;
}

// The grid spacing and tile radius the gallery uses for n stage users: loose and rounded for few,
// one pixel from 48 users on, square tiles beyond 72.
int expectedSpacing(int n, int spacingFew)
{
    const double mapped = spacingFew + (1.0 - spacingFew) * (n - 1) / (48.0 - 1.0);
    return static_cast<int>(std::trunc(std::max(mapped, 1.0)));
}

int expectedRadius(int n, int radiusFew)
{
    if (n > 72)
        return 0;
    return static_cast<int>(std::floor(radiusFew + (0.0 - radiusFew) * (n - 1) / (72.0 - 1.0)));
}

} // namespace

// Fake participants fill ada's gallery: its spacing tightens and its tiles square off with the
// count, VIP participants get the larger tiles, and Ctrl+Shift+X switches to the speaker view and
// back.
TEST_F(StageEndToEndCrowd, TheGalleryTightensWithTheCrowdAndTheLayoutKeySwitchesViews)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(becomes(QStringLiteral("app.settings.stageLayout.value === StageLayout.Layout.GalleryView")));
    const int spacingFew = client.eval(QStringLiteral("DesignTokens.sizeSpacingXSmall")).toInt();
    const int radiusFew = client.eval(QStringLiteral("DesignTokens.sizeRadiusMedium")).toInt();
    ASSERT_GT(spacingFew, 1);
    ASSERT_GT(radiusFew, 0);

    const auto addFakes = [&](int count, bool vip) {
        const QJsonObject reply
            = client.platformControl(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("fakeUsers") },
                { QStringLiteral("room"), QStringLiteral("demo-room") }, { QStringLiteral("count"), count },
                { QStringLiteral("vip"), vip } });
        EXPECT_TRUE(reply.value(QStringLiteral("ok")).toBool())
            << QJsonDocument(reply).toJson().toStdString();
        QStringList ids;
        for (const QJsonValue& id : reply.value(QStringLiteral("users")).toArray())
            ids.append(id.toString());
        return ids;
    };

    // The tiles as laid out: each row's neighbours stand the spacing apart, every tile has the
    // radius.
    const auto checkGrid = [&](int users) {
        SCOPED_TRACE(users);
        ASSERT_TRUE(client.waitFor([&] {
            const QList<QQuickItem*> tiles = galleryTiles();
            if (tiles.size() != users)
                return false;
            for (QQuickItem* tile : tiles) {
                if (tile->width() <= 0 || tile->parentItem() == nullptr || tile->parentItem()->opacity() < 1)
                    return false;
            }
            return true;
        })) << "tiles: "
            << galleryTiles().size();
        QQuickItem* grid = client.item(QStringLiteral("videoGrid"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->property("gridSpacing").toInt(), expectedSpacing(users, spacingFew));
        EXPECT_EQ(grid->property("videoRadius").toInt(), expectedRadius(users, radiusFew));
        const QList<QQuickItem*> tiles = galleryTiles();
        int neighbours = 0;
        for (QQuickItem* a : tiles) {
            EXPECT_EQ(qRound(a->property("radius").toReal()), expectedRadius(users, radiusFew));
            const QRectF ra = a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
            for (QQuickItem* b : tiles) {
                const QRectF rb = b->mapRectToScene(QRectF(0, 0, b->width(), b->height()));
                if (a == b || qAbs(ra.top() - rb.top()) > 0.5 || rb.left() <= ra.left())
                    continue;
                // The nearest right-hand neighbour in the same row.
                bool nearest = true;
                for (QQuickItem* c : tiles) {
                    const QRectF rc = c->mapRectToScene(QRectF(0, 0, c->width(), c->height()));
                    if (c != a && c != b && qAbs(rc.top() - ra.top()) <= 0.5 && rc.left() > ra.left()
                        && rc.left() < rb.left())
                        nearest = false;
                }
                if (!nearest)
                    continue;
                ++neighbours;
                EXPECT_NEAR(rb.left() - ra.right(), expectedSpacing(users, spacingFew), 1.0);
            }
        }
        EXPECT_GT(neighbours, 0);
    };

    const QStringList first = addFakes(12, false);
    ASSERT_EQ(first.size(), 12);
    checkGrid(13);

    const QStringList vips = addFakes(4, true);
    ASSERT_EQ(vips.size(), 4);
    ASSERT_EQ(addFakes(24, false).size(), 24);
    checkGrid(41);
    // A VIP's tile is larger than everyone else's by the VIP factor.
    const double vipFactor = client.eval(QStringLiteral("app.video.vipFactor")).toDouble();
    ASSERT_GT(vipFactor, 1.0);
    QQuickItem* vipTile = galleryTileOf(vips.first());
    QQuickItem* plainTile = galleryTileOf(first.first());
    ASSERT_NE(vipTile, nullptr);
    ASSERT_NE(plainTile, nullptr);
    EXPECT_NEAR(vipTile->width() / plainTile->width(), vipFactor, 0.25);
    for (const QString& id : vips) {
        QQuickItem* tile = galleryTileOf(id);
        ASSERT_NE(tile, nullptr) << id.toStdString();
        EXPECT_GT(tile->width(), plainTile->width() * 1.5) << id.toStdString();
    }

    // The layout key, as the user presses it in the main window.
    client.window()->requestActivate();
    ASSERT_TRUE(client.waitFor([&] { return client.window()->isActive(); }));
    client.keyClick(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(becomes(QStringLiteral("app.settings.stageLayout.value === StageLayout.Layout.SpeakerView")));
    EXPECT_TRUE(client.waitFor([&] {
        QQuickItem* content = client.item(QStringLiteral("stageContent"));
        return content != nullptr && content->property("shownLayout").toString() == QLatin1String("speaker");
    }));
    EXPECT_TRUE(client.waitFor([&] { return galleryTiles().isEmpty(); }));
    client.keyClick(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(becomes(QStringLiteral("app.settings.stageLayout.value === StageLayout.Layout.GalleryView")));
    EXPECT_TRUE(client.waitFor([&] { return galleryTiles().size() == 41; }));
}

// Each sees the other's camera: ada's tile for hedy shows her picture, hedy's window shows ada's.
// Ada's camera to VIPs only, then off, turns her tile in hedy's window into the state shown in place
// of a picture: hedy's client hears each mode (her console), and her window changes each time
// against the picture before.
TEST_F(StageEndToEndPictures, EachSeesTheOtherAndAdasCameraModesReachHedysWindow)
{
    ASSERT_FALSE(adaCameraFailed) << adaCameraProblem.toStdString();
    if (!adaCameraProblem.isEmpty())
        GTEST_SKIP() << "fake camera unavailable: " << adaCameraProblem.toStdString();

    QTemporaryDir folder;
    QTemporaryDir hedyPictures;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(hedyPictures.isValid());
    ASSERT_TRUE(writeCameraPicture(hedyPictures.path(), hedyColour));
    testclient::SecondClient::Options options = testclient::SecondClient::hedy();
    options.camera = true;
    options.cameraArguments = QStringList { QStringLiteral("--name"), QStringLiteral("Hedy Camera"),
        QStringLiteral("--images"), hedyPictures.path() };
    testclient::SecondClient hedy(options, folder.path());

    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(hedy.start());
    if (hedy.camera() == testclient::SecondClient::Camera::Unavailable)
        GTEST_SKIP() << "fake camera unavailable: " << hedy.cameraMessage().toStdString();
    ASSERT_TRUE(hedy.logIn());
    ASSERT_TRUE(hedy.join(QStringLiteral("demo-room")));

    // Ada's gallery: her own tile and hedy's, hedy's showing hedy's picture.
    ASSERT_TRUE(client.waitFor([&] { return galleryTiles().size() == 2; })) << galleryTiles().size();
    QStringList ids;
    for (QQuickItem* tile : galleryTiles())
        ids.append(userIdOf(tile));
    ids.sort();
    EXPECT_EQ(ids, (QStringList { QStringLiteral("user-ada"), QStringLiteral("user-hedy") }));
    QQuickItem* hedyTile = galleryTileOf(QStringLiteral("user-hedy"));
    ASSERT_NE(hedyTile, nullptr);
    EXPECT_TRUE(client.waitFor([&] {
        return hedyTile->property("viewState").toString() == QLatin1String("picture");
    })) << hedyTile->property("viewState").toString().toStdString();
    const QRectF hedyTileArea = hedyTile->mapRectToScene(QRectF(0, 0, hedyTile->width(), hedyTile->height()));
    const int tileSamples = static_cast<int>(hedyTileArea.width() * hedyTileArea.height() / 4);
    // Her colour fills a good part of her tile (the tile may crop or letterbox the picture).
    EXPECT_TRUE(client.waitFor([&] {
        const QImage pixels = adaPixels().copy(hedyTileArea.toRect());
        return countNear(pixels, hedyColour) > tileSamples / 4;
    })) << "hedy's colour in her tile: "
        << countNear(adaPixels().copy(hedyTileArea.toRect()), hedyColour);

    // Hedy's window shows ada's picture.
    const unsigned long window = hedy.window(client.x());
    ASSERT_NE(window, 0ul);
    QImage picture;
    ASSERT_TRUE(client.waitFor([&] {
        picture = hedyPixels(window);
        return countNear(picture, adaColour) > 2000;
    })) << "ada's colour in hedy's window: "
        << countNear(picture, adaColour);
    // Where ada's picture is in hedy's window: her tile.
    const QRect adaTileInHedy = boundsOf(picture, adaColour);
    ASSERT_FALSE(adaTileInHedy.isEmpty());

    // Hedy's client logs each change of a user's mode; the lines about ada from a start index on.
    const auto hedyHearsMode = [&](int from, const QString& mode) {
        return hedy.waitForConsole(
            { QStringLiteral("user bandwidthMode changed"), QStringLiteral("user-ada"), mode }, from);
    };

    const QString handler = QStringLiteral("app.video.faceCameraModeHandler");
    int from = hedy.consoleLines().size();
    client.eval(handler + ".turnCameraToVIPOnly()");
    EXPECT_TRUE(client.waitFor([&] { return adaLastBandwidthMode() == 1; })) << adaLastBandwidthMode();
    EXPECT_GE(hedyHearsMode(from, QStringLiteral("bandwidthMode=Reduced")), 0);
    QImage vipOnly;
    EXPECT_TRUE(client.waitFor([&] {
        vipOnly = hedyPixels(window);
        return countNear(vipOnly.copy(adaTileInHedy), adaColour) < 50;
    })) << "ada's colour left in her tile: "
        << countNear(vipOnly.copy(adaTileInHedy), adaColour);
    EXPECT_NE(vipOnly.copy(adaTileInHedy), picture.copy(adaTileInHedy));

    from = hedy.consoleLines().size();
    client.eval(handler + ".turnCameraOff()");
    EXPECT_TRUE(client.waitFor([&] { return adaLastBandwidthMode() == 2; })) << adaLastBandwidthMode();
    EXPECT_GE(hedyHearsMode(from, QStringLiteral("bandwidthMode=Minimum")), 0);
    // The camera-off state shows another icon and text than the VIP one.
    QImage off;
    EXPECT_TRUE(client.waitFor([&] {
        off = hedyPixels(window);
        return off.copy(adaTileInHedy) != vipOnly.copy(adaTileInHedy)
            && countNear(off.copy(adaTileInHedy), adaColour) < 50;
    }));
    // Ada's own window kept hedy's picture throughout.
    EXPECT_EQ(hedyTile->property("viewState").toString(), QStringLiteral("picture"));

    EXPECT_TRUE(hedy.stop());
}

// Hedy raises her hand with Ctrl+Y in her window: the platform hears her ChangeHand, and ada sees
// the hand on hedy's tile, the snackbar and the chip. Ada's confetti goes out as an invisible chat
// message and plays in both windows; the same code sent as hedy, who may not promote, plays in
// neither.
TEST_F(StageEndToEndHand, HedysHandReachesAdaAndOnlyAHostsConfettiPlays)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testclient::SecondClient hedy(testclient::SecondClient::hedy(), folder.path());
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(hedy.start());
    ASSERT_TRUE(hedy.logIn());
    ASSERT_TRUE(hedy.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(client.waitFor([&] { return galleryTileOf(QStringLiteral("user-hedy")) != nullptr; }));
    QQuickItem* hedyTile = galleryTileOf(QStringLiteral("user-hedy"));
    QQuickItem* hand = nullptr;
    for (QQuickItem* child : hedyTile->childItems()) {
        if (child->objectName() == QLatin1String("userVideoRaisedHand"))
            hand = child;
    }
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->property("active").toBool());

    // Ctrl+Y on hedy's keyboard, her window focused.
    const unsigned long window = hedy.window(client.x());
    ASSERT_NE(window, 0ul);
    client.x().focusAndRaise(window);
    const QRect hedyArea = client.x().windowGeometry(window);
    client.x().movePointer(hedyArea.center().x(), hedyArea.center().y());
    ASSERT_TRUE(client.waitFor([&] { return client.x().inputFocus() == window; }));
    constexpr unsigned long keyY = 0x79; // XK_y
    constexpr unsigned long keyControl = 0xffe3; // XK_Control_L
    const auto hedysHandCall = [&] {
        return journalCall(journal(), QStringLiteral("ChangeHand"), [](const QJsonObject& request) {
            return request.value(QStringLiteral("userId")).toString() == QLatin1String("user-hedy");
        });
    };
    // Her toolkit takes the focus over a moment after the server moved it, and drops keys that
    // come before: a press that did nothing is pressed again, one that reached her client shows
    // as her call to the platform.
    QJsonObject call;
    for (int attempt = 0; attempt < 3 && call.isEmpty(); ++attempt) {
        client.x().keyClick(keyY, { keyControl });
        client.waitFor(
            [&] {
                call = hedysHandCall();
                return !call.isEmpty();
            },
            10000);
    }
    EXPECT_FALSE(call.isEmpty()) << "no ChangeHand of hedy's in the journal";

    EXPECT_TRUE(client.waitFor([&] { return hand->property("active").toBool(); }))
        << "no hand on hedy's tile";
    EXPECT_TRUE(client.waitFor([&] {
        QQuickItem* snackbar = client.item(QStringLiteral("snackbarHandRaised"));
        return snackbar != nullptr && snackbar->isVisible() && snackbar->opacity() > 0;
    })) << "no raised-hand snackbar";
    // The count that the raised-hands chip shows (the chip itself sits in the mini window's status
    // bar).
    EXPECT_TRUE(becomes(QStringLiteral("app.stageNotificationManager.raisedHandNotificationCount === 1")));

    // Ada's confetti from the reaction chip's menu.
    QQuickItem* adaConfetti = client.item(QStringLiteral("stageConfetti"));
    ASSERT_NE(adaConfetti, nullptr);
    ASSERT_FALSE(adaConfetti->property("active").toBool());
    const QImage adaBefore = adaPixels();
    const QImage hedyBefore = hedyPixels(window);
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("toolMenuChipReaction")));
    QQuickItem* chip = client.item(QStringLiteral("toolMenuChipReaction"));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        entry = client.item(QStringLiteral("reactionEntry_confetti"));
        return entry != nullptr && entry->isVisible() && entry->height() > 0
            && entry->mapToScene(QPointF(0, entry->height())).y() <= chip->mapToScene(QPointF(0, 0)).y();
    }));
    client.click(entry);
    const QString code = QChar(0x07) + QString::fromUtf8("\xF0\x9F\x8E\x89");
    QJsonObject sent;
    EXPECT_TRUE(client.waitFor([&] {
        sent = journalCall(journal(), QStringLiteral("ChatSend"), [&](const QJsonObject& request) {
            return request.value(QStringLiteral("chatMessage"))
                       .toObject()
                       .value(QStringLiteral("text"))
                       .toString()
                == code;
        });
        return !sent.isEmpty();
    })) << "no ChatSend of the confetti code in the journal";
    EXPECT_TRUE(client.waitFor([&] { return adaConfetti->property("active").toBool(); }));
    // Particles over ada's stage, and over hedy's.
    EXPECT_TRUE(client.waitFor([&] { return differingPixels(adaPixels(), adaBefore) > 100; }));
    EXPECT_TRUE(client.waitFor([&] { return differingPixels(hedyPixels(window), hedyBefore) > 100; }));
    ASSERT_TRUE(client.waitFor([&] { return !adaConfetti->property("active").toBool(); }));

    // The same code as hedy's chat message: ada's client and hedy's both refuse to play it.
    QJsonObject ownMessage;
    for (const QJsonValue& value : journal()) {
        const QJsonObject line = lineObject(value);
        const QJsonObject message = line.value(QStringLiteral("message")).toObject();
        if (line.value(QStringLiteral("stream")).toString() == QLatin1String("toClient")
            && line.value(QStringLiteral("user")).toString() == QLatin1String("user-ada")
            && resent(message, code, QStringLiteral("user-hedy"), QStringLiteral("Hedy"))
                != QJsonValue(message))
            ownMessage = message;
    }
    ASSERT_FALSE(ownMessage.isEmpty()) << "ada's own confetti message is not in the journal";
    const std::size_t logged = client.logs().records().size();
    const int hedyFrom = hedy.consoleLines().size();
    const QJsonObject pushed
        = client.platformControl(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("push") },
            { QStringLiteral("room"), QStringLiteral("demo-room") },
            { QStringLiteral("event"),
                resent(ownMessage, code, QStringLiteral("user-hedy"), QStringLiteral("Hedy")) } });
    ASSERT_TRUE(pushed.value(QStringLiteral("ok")).toBool()) << QJsonDocument(pushed).toJson().toStdString();
    ASSERT_EQ(pushed.value(QStringLiteral("reached")).toInt(), 2);
    const auto refusedSince = [&](std::size_t from) {
        const std::vector<CapturedRecord> records = client.logs().records();
        for (std::size_t i = from; i < records.size(); ++i) {
            if (records[i].message.find("stage reaction ignored: the sender may not send reactions")
                != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(client.waitFor([&] { return refusedSince(logged); }));
    EXPECT_GE(hedy.waitForConsole(
                  { QStringLiteral("stage reaction ignored: the sender may not send reactions") }, hedyFrom),
        0);
    EXPECT_FALSE(adaConfetti->property("active").toBool());
    QQuickItem* adaReaction = client.item(QStringLiteral("stageReaction"));
    ASSERT_NE(adaReaction, nullptr);
    EXPECT_FALSE(adaReaction->property("active").toBool());

    EXPECT_TRUE(hedy.stop());
}

// Both in the room with the waiting room: hedy waits (her client says so, the platform holds her
// there) and ada gets the snackbar that someone waits; admitting her brings her onto the stage of
// both.
TEST_F(StageEndToEndWaiting, HedyWaitsAdaIsToldAndAdmittingBringsHerOnStage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testclient::SecondClient hedy(testclient::SecondClient::hedy(), folder.path());
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("waiting-room")));
    ASSERT_TRUE(hedy.start());
    ASSERT_TRUE(hedy.logIn());
    const int joined = hedy.consoleLines().size();
    ASSERT_TRUE(hedy.join(QStringLiteral("waiting-room")));

    ASSERT_TRUE(becomes(QStringLiteral("App.userModel.getUserById('user-hedy') !== null "
                                       "&& App.userModel.getUserById('user-hedy').inWaitingRoom")));
    QString snackbarTitle;
    EXPECT_TRUE(client.waitFor([&] {
        QQuickItem* snackbar = client.item(QStringLiteral("snackbarWaitingUserJoin"));
        QList<QQuickItem*> titles;
        collectNamed(snackbar, QStringLiteral("snackbarTitle"), titles);
        snackbarTitle = titles.isEmpty() ? QString() : titles.first()->property("text").toString();
        return snackbar != nullptr && snackbar->isVisible()
            && snackbarTitle == QLatin1String("One participant is waiting to join.");
    })) << "snackbar title: "
        << snackbarTitle.toStdString();
    // Nobody waiting takes a place on the stage.
    EXPECT_EQ(galleryTileOf(QStringLiteral("user-hedy")), nullptr);
    // Hedy's client is told she waits (its announcement) and puts her into her waiting group.
    EXPECT_GE(hedy.waitForConsole({ QStringLiteral("accessibility announcement"),
                                      QStringLiteral("You are in the waiting room of Waiting Room") },
                  joined),
        0);
    EXPECT_GE(hedy.waitForConsole(
                  { QStringLiteral("setting subroom"), QStringLiteral("new=waiting-user-hedy") }, joined),
        0);

    const int before = hedy.consoleLines().size();
    const QJsonObject admitted
        = client.platformControl(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("admit") },
            { QStringLiteral("room"), QStringLiteral("waiting-room") },
            { QStringLiteral("user"), QStringLiteral("user-hedy") } });
    ASSERT_TRUE(admitted.value(QStringLiteral("ok")).toBool())
        << QJsonDocument(admitted).toJson().toStdString();
    EXPECT_TRUE(becomes(QStringLiteral("!App.userModel.getUserById('user-hedy').inWaitingRoom")));
    EXPECT_TRUE(client.waitFor([&] { return galleryTileOf(QStringLiteral("user-hedy")) != nullptr; }));
    // Hedy leaves her waiting group for the room and meets ada there.
    EXPECT_GE(
        hedy.waitForConsole({ QStringLiteral("setting subroom"), QStringLiteral("current=waiting-user-hedy"),
                                QStringLiteral("new=00000000-0000-0000-0000-000000000000") },
            before),
        0);
    EXPECT_GE(
        hedy.waitForConsole({ QStringLiteral("created user"), QStringLiteral("id=user-ada") }, before), 0);
    EXPECT_TRUE(hedy.stop());
}

// Ada takes a break: her snackbar says so, hedy's client hears her new state, and her camera
// pauses for the break, so her picture leaves her tile in hedy's window.
TEST_F(StageEndToEndBreak, AdasBreakShowsOnHerTileInHedysWindow)
{
    ASSERT_FALSE(adaCameraFailed) << adaCameraProblem.toStdString();
    if (!adaCameraProblem.isEmpty())
        GTEST_SKIP() << "fake camera unavailable: " << adaCameraProblem.toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testclient::SecondClient hedy(testclient::SecondClient::hedy(), folder.path());
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(hedy.start());
    ASSERT_TRUE(hedy.logIn());
    ASSERT_TRUE(hedy.join(QStringLiteral("demo-room")));
    const unsigned long window = hedy.window(client.x());
    ASSERT_NE(window, 0ul);
    QImage before;
    ASSERT_TRUE(client.waitFor([&] {
        before = hedyPixels(window);
        return countNear(before, adaColour) > 2000;
    })) << "ada's colour in hedy's window: "
        << countNear(before, adaColour);
    const QRect adaTileInHedy = boundsOf(before, adaColour);

    const int from = hedy.consoleLines().size();
    ASSERT_TRUE(client.click(QStringLiteral("buttonMenuCoffeeBreak")));
    EXPECT_TRUE(client.waitFor([&] {
        QQuickItem* snackbar = client.item(QStringLiteral("snackbarCoffeeBreak"));
        return snackbar != nullptr && snackbar->isVisible() && snackbar->opacity() > 0;
    })) << "no break snackbar";
    EXPECT_GE(hedy.waitForConsole({ QStringLiteral("user state changed"), QStringLiteral("id=user-ada"),
                                      QStringLiteral("OnBreak") },
                  from),
        0);
    // Her tile in hedy's window changes against the picture before: no frozen last frame stays.
    QImage onBreak;
    EXPECT_TRUE(client.waitFor([&] {
        onBreak = hedyPixels(window);
        return differingPixels(onBreak.copy(adaTileInHedy), before.copy(adaTileInHedy)) > 50
            && countNear(onBreak.copy(adaTileInHedy), adaColour) < 100;
    })) << "ada's colour left on her tile: " << countNear(onBreak.copy(adaTileInHedy), adaColour);
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.video.faceCameraUpstreamAllowed")));
    EXPECT_TRUE(hedy.stop());
}

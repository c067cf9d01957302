// The video page of the quick settings on the real client: a camera
// from korvanta-fakecam whose preview shows its frames, mirrored while the mirror switch is on;
// without a camera the camera accordion is disabled. Without FUSE the camera cannot run
// (exit 77): the camera case skips with the reason. One fresh start per entry.

#include <algorithm>
#include <memory>

#include <QQmlListReference>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include "fake_camera_fixture.h"
#include "test_client.h"

namespace {

std::unique_ptr<FakeCamera> deskCam;
FakeCamera::Start deskCamStart = FakeCamera::Start::Unavailable;

class VideoSettingsStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The device folder is set before anything lists cameras, so that only our camera is seen.
        FakeCamera::folder();
        if (testclient::runsSuite("VideoSettingsCamera")) {
            deskCam = std::make_unique<FakeCamera>(QStringList { "--name", "Desk Cam" });
            deskCamStart = deskCam->start();
        }
    }
    void TearDown() override { deskCam.reset(); }
};

[[maybe_unused]] ::testing::Environment* const videoSettingsStart
    = ::testing::AddGlobalTestEnvironment(new VideoSettingsStart);

class VideoSettingsTest : public ClientTest {
protected:
    ::testing::AssertionResult becomes(const QString& expression)
    {
        if (client.waitForEval(expression))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never became true: " << expression.toStdString();
    }

    static bool shown(QQuickItem* item)
    {
        return item && item->isVisible() && item->width() > 0 && item->height() > 0 && item->opacity() > 0;
    }

    static QQuickItem* childNamed(QQuickItem* root, const QString& objectName)
    {
        if (!root)
            return nullptr;
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == objectName)
                return child;
            if (QQuickItem* found = childNamed(child, objectName))
                return found;
        }
        return nullptr;
    }

    // The whole item lies inside every clipping item above it.
    static bool unclipped(QQuickItem* item)
    {
        const QRectF own(0, 0, item->width(), item->height());
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->clip() && up->parentItem())
                continue;
            const QRectF inUp = item->mapRectToItem(up, own);
            if (inUp.top() < -0.5 || inUp.left() < -0.5 || inUp.bottom() > up->height() + 0.5
                || inUp.right() > up->width() + 0.5)
                return false;
        }
        return true;
    }

    // The nearest flickable above the item scrolled so that the item stands inside its view.
    static void reveal(QQuickItem* item)
    {
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable"))
                continue;
            auto* content = up->property("contentItem").value<QQuickItem*>();
            if (!content)
                return;
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = std::max(0.0, up->property("contentHeight").toReal() - up->height());
            up->setProperty("contentY", std::clamp(top + item->height() - up->height() + 8, 0.0, most));
            return;
        }
    }

    // The item shown (scrolled into view when needed) and clicked once it has stood still for two
    // polls (pages slide and accordions grow on the frame clock).
    ::testing::AssertionResult clickSettled(QQuickItem* target)
    {
        if (!target)
            return ::testing::AssertionFailure() << "no such item";
        if (!client.waitFor([&] {
                if (!target->isVisible() || target->width() <= 0)
                    return false;
                reveal(target);
                return shown(target) && unclipped(target);
            }))
            return ::testing::AssertionFailure() << target->objectName().toStdString() << " never showed";
        QPointF last(-1e9, -1e9);
        qreal lastHeight = -1;
        int still = 0;
        if (!client.waitFor([&] {
                const QPointF now = target->mapToScene(QPointF(0, 0));
                still = now == last && target->height() == lastHeight ? still + 1 : 0;
                last = now;
                lastHeight = target->height();
                return still >= 2;
            }))
            return ::testing::AssertionFailure() << target->objectName().toStdString() << " never stood still";
        client.click(target);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult clickSettled(const QString& objectName)
    {
        return clickSettled(inOverlay(objectName));
    }

    // The item of the quick-settings overlay with that objectName (the main window's sidebar holds
    // the same pages), once there is one.
    QQuickItem* inOverlay(const QString& objectName)
    {
        QQuickItem* found = nullptr;
        client.waitFor([&] {
            found = childNamed(client.item(QStringLiteral("overlaySidebarSettings")), objectName);
            return found != nullptr;
        });
        return found;
    }

    static QQuickItem* title(QQuickItem* accordion)
    {
        return accordion ? accordion->property("titleListItem").value<QQuickItem*>() : nullptr;
    }

    // One page of the quick-settings overlay of the log-in view, by the entry that opens it.
    ::testing::AssertionResult openPage(const QString& entry)
    {
        if (!client.waitForViewState(AppState::Login))
            return ::testing::AssertionFailure() << "no log-in view";
        if (auto clicked = client.clickWhenShown(QStringLiteral("appStateViewSettingsButton")); !clicked)
            return clicked;
        if (auto rest = becomes(QStringLiteral(
                "(function () { const o = app.appStateViews.settingsOverlay; const s = o.panel.stackView; "
                "return o.isOpen && o.panel.closedPct === 0 && s !== null && s.isAnimationFinished })()"));
            !rest)
            return rest;
        if (auto clicked = clickSettled(entry); !clicked)
            return clicked;
        return becomes(QStringLiteral("(function () { const s = app.appStateViews.settingsOverlay.panel.stackView; "
                                      "return s.currentIndex === 1 && s.isAnimationFinished })()"));
    }

    // The horizontal scale of the preview's picture: -1 mirrored, 1 not.
    static qreal pictureScale(QQuickItem* output)
    {
        QQmlListReference transforms(output, "transform");
        if (!transforms.isValid() || transforms.count() < 1)
            return 0;
        return transforms.at(0)->property("xScale").toReal();
    }
};

class VideoSettingsCamera : public VideoSettingsTest { };
class VideoSettingsNoCamera : public VideoSettingsTest { };

TEST_F(VideoSettingsCamera, ThePreviewShowsTheCameraMirroredWhileTheSwitchIsOn)
{
    ASSERT_NE(deskCamStart, FakeCamera::Start::Failed) << deskCam->message().toStdString();
    if (deskCamStart != FakeCamera::Start::Ready)
        GTEST_SKIP() << "fake camera unavailable: " << deskCam->message().toStdString();

    ASSERT_TRUE(openPage(QStringLiteral("listItemEnterSubviewVideoSettings")));
    QQuickItem* accordion = inOverlay(QStringLiteral("listItemVideoDeviceSelection"));
    ASSERT_NE(accordion, nullptr);
    ASSERT_TRUE(client.waitFor([&] { return accordion->isEnabled(); }));
    EXPECT_EQ(accordion->property("text").toString(), QStringLiteral("Camera"));
    ASSERT_TRUE(client.waitFor([&] {
        return accordion->property("description").toString() == QStringLiteral("Desk Cam");
    })) << accordion->property("description").toString().toStdString();
    ASSERT_TRUE(clickSettled(title(accordion)));

    QQuickItem* preview = inOverlay(QStringLiteral("listItemVideoDevicePreview"));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(client.waitFor([&] { return shown(preview); }));
    // Frames arrive: the picture is available and the centre (busy indicator, camera-off icon) hides.
    ASSERT_TRUE(client.waitFor([&] { return !preview->property("cameraImageUnavailable").toBool(); }))
        << "captureError " << preview->property("captureError").toBool() << " invalidFrameSize "
        << preview->property("invalidFrameSize").toBool();
    QQuickItem* output = childNamed(preview, QStringLiteral("cameraPreviewOutput"));
    ASSERT_NE(output, nullptr);
    EXPECT_GT(output->property("sourceRect").toRectF().width(), 0);
    EXPECT_FALSE(childNamed(preview, QStringLiteral("cameraPreviewCentre"))->isVisible());

    ASSERT_TRUE(client.eval(QStringLiteral("app.settings.mirrorLocalVideo.value")).toBool());
    EXPECT_EQ(pictureScale(output), -1);

    ASSERT_TRUE(clickSettled(QStringLiteral("listItemSwitchMirrorLocalVideo")));
    EXPECT_TRUE(becomes(QStringLiteral("app.settings.mirrorLocalVideo.value === false")));
    EXPECT_TRUE(client.waitFor([&] { return pictureScale(output) == 1; })) << pictureScale(output);

    ASSERT_TRUE(clickSettled(QStringLiteral("listItemSwitchMirrorLocalVideo")));
    EXPECT_TRUE(becomes(QStringLiteral("app.settings.mirrorLocalVideo.value === true")));
    EXPECT_TRUE(client.waitFor([&] { return pictureScale(output) == -1; })) << pictureScale(output);
}

TEST_F(VideoSettingsNoCamera, WithoutACameraTheCameraAccordionIsDisabled)
{
    ASSERT_TRUE(openPage(QStringLiteral("listItemEnterSubviewVideoSettings")));
    QQuickItem* accordion = inOverlay(QStringLiteral("listItemVideoDeviceSelection"));
    ASSERT_NE(accordion, nullptr);
    ASSERT_TRUE(client.waitFor([&] { return shown(accordion); }));
    EXPECT_FALSE(accordion->isEnabled());
    EXPECT_EQ(accordion->property("text").toString(), QStringLiteral("No camera connected"));
    EXPECT_EQ(accordion->property("description").toString(), QStringLiteral("Plug in a camera"));
    EXPECT_FALSE(shown(inOverlay(QStringLiteral("listItemVideoDevicePreview"))));
}

} // namespace

// The accessibility page of the quick settings on the real client: it opens from the overlay's first
// page, a font size chosen there scales the interface's texts at once, the keyboard shortcut list
// behind it shows the combinations (in German with the German words), and the shortcut switch turns
// the shortcuts off and hides the way to their list. In developer mode the list ends with the
// development shortcuts.

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include "app_core/app_core.h"
#include "test_client.h"

namespace {

constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

class AccessibilitySettings : public ClientTest {
protected:
    // The text item below `root` that shows exactly `text`.
    static QQuickItem* textItem(QQuickItem* root, const QString& text)
    {
        if (root == nullptr)
            return nullptr;
        for (QQuickItem* child : root->childItems()) {
            if (child->inherits("QQuickText") && child->property("text").toString() == text)
                return child;
            if (QQuickItem* found = textItem(child, text))
                return found;
        }
        return nullptr;
    }

    static int pixelSize(QQuickItem* text) { return text ? text->property("font").value<QFont>().pixelSize() : -1; }

    QQuickItem* overlay() { return client.item(QStringLiteral("overlaySidebarSettings")); }

    bool overlayShows(const QString& objectName)
    {
        return client.waitFor([&] { return client.shown(client.descendant(overlay(), objectName)); });
    }

    // The overlay has slid in, its pages have stopped sliding and no accordion is moving.
    bool overlayAtRest()
    {
        return client.waitForEval(QStringLiteral(
            "(function () { const o = app.appStateViews.settingsOverlay; const s = o.panel.stackView; "
            "return o.isOpen && o.panel.closedPct === 0 && s !== null && s.isAnimationFinished })()"));
    }

    // Scrolls the list that holds the item so that all of it is in view: a page longer than the
    // window (an accordion opened above) keeps rows below the window's edge.
    static void scrollIntoView(QQuickItem* target)
    {
        for (QQuickItem* i = target->parentItem(); i; i = i->parentItem()) {
            if (!i->inherits("QQuickFlickable"))
                continue;
            QQuickItem* content = i->property("contentItem").value<QQuickItem*>();
            if (!content)
                return;
            const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
            const qreal bottom = top + target->height();
            const qreal contentY = i->property("contentY").toReal();
            if (top < contentY)
                i->setProperty("contentY", top);
            else if (bottom > contentY + i->height())
                i->setProperty("contentY", bottom - i->height());
            return;
        }
    }

    ::testing::AssertionResult clickInOverlay(const QString& objectName)
    {
        if (!overlayAtRest())
            return ::testing::AssertionFailure() << "the overlay never came to rest";
        QQuickItem* target = nullptr;
        if (!client.waitFor([&] {
                target = client.descendant(overlay(), objectName);
                if (!client.shown(target))
                    return false;
                // An accordion around it that grows or shrinks moves it.
                for (QQuickItem* i = target; i; i = i->parentItem()) {
                    const QObject* animation = i->property("heightAnimation").value<QObject*>();
                    if (animation && animation->property("running").toBool())
                        return false;
                }
                return true;
            }))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never showed in the overlay";
        scrollIntoView(target);
        QQuickItem* window = target->window() ? target->window()->contentItem() : nullptr;
        if (!client.waitFor([&] {
                if (!window)
                    return false;
                const QPointF centre = target->mapToItem(window, QPointF(target->width() / 2, target->height() / 2));
                return centre.y() >= 0 && centre.y() < window->height() && centre.x() >= 0 && centre.x() < window->width();
            }))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never came into the window";
        client.click(target);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult openAccordion(const QString& objectName)
    {
        if (::testing::AssertionResult clicked = clickInOverlay(objectName); !clicked)
            return clicked;
        QQuickItem* accordion = client.descendant(overlay(), objectName);
        if (!client.waitFor([&] { return accordion->property("expanded").toBool(); }))
            return ::testing::AssertionFailure() << objectName.toStdString() << " never opened";
        return ::testing::AssertionSuccess();
    }

    // Opens the overlay on the log-in view and enters the accessibility page.
    void openAccessibilityPage()
    {
        ASSERT_TRUE(client.waitForViewState(AppState::Login));
        ASSERT_TRUE(client.clickWhenShown(QStringLiteral("appStateViewSettingsButton")));
        ASSERT_TRUE(overlayShows(QStringLiteral("listSubViewSettings")));
        ASSERT_TRUE(clickInOverlay(QStringLiteral("listItemEnterSubviewAccessibility")));
        ASSERT_TRUE(overlayShows(QStringLiteral("listSubViewAccessibilitySettings")));
    }

    QString label(const QString& shortcutName)
    {
        QQuickItem* row = client.descendant(overlay(), QStringLiteral("keyboardShortcut_") + shortcutName);
        return row ? row->property("label").toString() : QString();
    }
};

TEST_F(AccessibilitySettings, FontSizeAppliesAtOnceAndTheShortcutSwitchTurnsTheShortcutsOff)
{
    ASSERT_NO_FATAL_FAILURE(openAccessibilityPage());

    // A larger interface font: the setting is written and the page's own texts grow at once.
    ASSERT_EQ(client.eval(QStringLiteral("app.settings.fontScaleFactor.value")).toDouble(), 1.0);
    QQuickItem* title = textItem(client.descendant(overlay(), QStringLiteral("listItemFontSizeInterface")),
        QStringLiteral("Interface font size"));
    ASSERT_NE(title, nullptr);
    const int sizeBefore = pixelSize(title);
    ASSERT_TRUE(openAccordion(QStringLiteral("listItemFontSizeInterface")));
    ASSERT_TRUE(clickInOverlay(QStringLiteral("listItemFontSizeInterface_150")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.settings.fontScaleFactor.value === 1.5")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("SystemFont.fontScaleFactor === 1.5")));
    EXPECT_TRUE(client.waitFor([&] { return pixelSize(title) > sizeBefore; }))
        << "before " << sizeBefore << ", now " << pixelSize(title);
    ASSERT_TRUE(clickInOverlay(QStringLiteral("listItemFontSizeInterface_100")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("SystemFont.fontScaleFactor === 1")));
    EXPECT_TRUE(client.waitFor([&] { return pixelSize(title) == sizeBefore; }));

    // The list of shortcuts, with the combinations the handlers listen to.
    ASSERT_TRUE(clickInOverlay(QStringLiteral("listItemEnterKeyboardShortcuts")));
    ASSERT_TRUE(overlayShows(QStringLiteral("listSubViewKeyboardShortcuts")));
    ASSERT_TRUE(overlayShows(QStringLiteral("keyboardShortcut_microphoneMuteToggle")));
    EXPECT_EQ(label(QStringLiteral("microphoneMuteToggle")), QStringLiteral("Ctrl+A or F5"));
    EXPECT_EQ(label(QStringLiteral("interfaceSizeIncrease")), QStringLiteral("Ctrl and +"));
    EXPECT_EQ(label(QStringLiteral("windowTopMostToggleSequence")), QStringLiteral("Alt+F"));
    EXPECT_FALSE(client.eval(QStringLiteral("App.devMode")).toBool());
    EXPECT_FALSE(client.shown(client.descendant(overlay(), QStringLiteral("keyboardShortcutsDevelopment"))));

    // In German the combinations read with Strg and "oder".
    client.eval(QStringLiteral("app.settings.language.value = 'de'"));
    EXPECT_TRUE(client.waitFor([&] { return label(QStringLiteral("microphoneMuteToggle")) == QStringLiteral("Strg+A oder F5"); }))
        << label(QStringLiteral("microphoneMuteToggle")).toStdString();
    EXPECT_EQ(label(QStringLiteral("interfaceSizeIncrease")), QStringLiteral("Strg und +"));
    client.eval(QStringLiteral("app.settings.language.value = 'en'"));
    EXPECT_TRUE(client.waitFor([&] { return label(QStringLiteral("microphoneMuteToggle")) == QStringLiteral("Ctrl+A or F5"); }));

    // Back on the accessibility page the switch turns the shortcuts off: the way to the list goes,
    // and the theme key does nothing.
    ASSERT_TRUE(clickInOverlay(QStringLiteral("listSubViewKeyboardShortcutsBack")));
    ASSERT_TRUE(overlayShows(QStringLiteral("listSubViewAccessibilitySettings")));
    ASSERT_TRUE(client.eval(QStringLiteral("QuintelAccessibility.enableShortcuts")).toBool());
    ASSERT_TRUE(clickInOverlay(QStringLiteral("accessibilitySetting_enableKeyboardShortcuts")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.settings.enableKeyboardShortcuts.value === false")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("QuintelAccessibility.enableShortcuts === false")));
    EXPECT_TRUE(client.waitFor([&] {
        return !client.shown(client.descendant(overlay(), QStringLiteral("listItemEnterKeyboardShortcuts")));
    }));
    EXPECT_TRUE(client.shown(
        client.descendant(overlay(), QStringLiteral("accessibilitySetting_enableKeyboardShortcuts"))))
        << "the switch stays to turn them on again";

    const bool dark = client.eval(QStringLiteral("app.settings.darkTheme.value")).toBool();
    client.keyClick(Qt::Key_L, ctrlShift);
    client.keyClick(Qt::Key_T, ctrlShift);

    // Switched on again, the entry is back and the theme key acts: it flips the theme exactly once
    // from where it was, so the keys pressed while off did nothing, and the language stayed.
    ASSERT_TRUE(clickInOverlay(QStringLiteral("accessibilitySetting_enableKeyboardShortcuts")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("QuintelAccessibility.enableShortcuts === true")));
    EXPECT_TRUE(overlayShows(QStringLiteral("listItemEnterKeyboardShortcuts")));
    EXPECT_EQ(client.eval(QStringLiteral("app.settings.darkTheme.value")).toBool(), dark);
    client.keyClick(Qt::Key_T, ctrlShift);
    EXPECT_TRUE(client.waitFor(
        [&] { return client.eval(QStringLiteral("app.settings.darkTheme.value")).toBool() != dark; }));
    EXPECT_EQ(client.eval(QStringLiteral("app.settings.language.value")).toString(), QStringLiteral("en"));
}

// In developer mode the list ends with the development shortcuts, their entries filled from the
// main window's developer shortcuts.
TEST_F(AccessibilitySettings, DevelopmentShortcutsInDeveloperMode)
{
    ASSERT_NO_FATAL_FAILURE(openAccessibilityPage());
    ASSERT_TRUE(client.eval(QStringLiteral("App.devMode")).toBool());
    ASSERT_TRUE(clickInOverlay(QStringLiteral("listItemEnterKeyboardShortcuts")));
    ASSERT_TRUE(overlayShows(QStringLiteral("listSubViewKeyboardShortcuts")));
    ASSERT_TRUE(overlayShows(QStringLiteral("keyboardShortcutsDevelopment")));
    EXPECT_EQ(label(QStringLiteral("microphoneMuteToggle")), QStringLiteral("Ctrl+A or F5"));
    QQuickItem* development = client.descendant(overlay(), QStringLiteral("keyboardShortcutsDevelopment"));
    const auto devLabel = [&](const QString& name) {
        QQuickItem* row = client.descendant(development, QStringLiteral("developerShortcut_") + name);
        return row ? row->property("label").toString() : QStringLiteral("<missing>");
    };
    EXPECT_EQ(devLabel(QStringLiteral("toggleDevMode")), QStringLiteral("Alt+X"));
    EXPECT_EQ(devLabel(QStringLiteral("takeScreenshot")), QStringLiteral("F12"));
    EXPECT_EQ(devLabel(QStringLiteral("windowSizeHD")), QStringLiteral("Alt+W,6"));
    EXPECT_EQ(devLabel(QStringLiteral("killAllStreams")), QStringLiteral("Alt+K"));
    EXPECT_NE(textItem(development, QStringLiteral("Development shortcuts")), nullptr);
}

} // namespace

// The developer-mode entry switches the mode on through the application's test seam before the
// harness builds the application.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIntValue("KORVANTA_TEST_DEVELOPER_MODE") == 1)
        AppCore::setDevModeOptionForTesting(true);
    return testclient::runClientTests(argc, argv);
}

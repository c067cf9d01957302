// The screenshot walks' common part (screenshot_walk.h): the themes and sizes, the driver in the
// main window's context that sets the theme and runs the QA checker, and the walk itself.

#include "screenshot_walk.h"

#include <memory>
#include <set>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTextStream>

#include "app.h"
#include "service/client_service.h"

namespace screenshotwalk {

using testclient::TestClient;

// Walks a client through a table of steps and saves a picture of each step, window size and theme
// once the screen shows what the step asks for. walkThrough is the loop: it calls a step's reach,
// polls notShown (through shows) until it returns an empty string, resizes, sets the theme through
// a small QML driver object, runs a checker pass, then grabs and saves. The lookup functions
// outside the unnamed namespace also serve the step tables in their own actions and conditions. A
// condition given to waitFor is evaluated repeatedly, so it must bear repetition. Client, driver
// and checker are shared by the whole walk, so each step starts from the state the one before
// left.
void desktopSize(TestClient& client)
{
    client.window()->resize(1280, 800);
    client.waitFor([&] { return client.window()->size() == QSize(1280, 800); });
}

// Reads the stack view from a property of the log-in controller. A missing controller or stack
// counts as at rest, so pressWhenShown also works on screens that have no log-in pages.
bool loginPagesAtRest(TestClient& client)
{
    const QQuickItem* controller = client.item(QStringLiteral("loginViewController"));
    const QObject* stack = controller ? controller->property("stackView").value<QObject*>() : nullptr;
    return !stack || stack->property("isAnimationFinished").toBool();
}

::testing::AssertionResult pressWhenShown(TestClient& client, const QString& objectName)
{
    // The item is looked up anew in each round, because a page can be created or replaced while
    // waiting and a pointer kept from an earlier round could dangle. Visibility alone is not
    // enough: a control on a sliding page is visible too, but the click would land beside it.
    if (!client.waitFor([&] {
            const QQuickItem* item = client.item(objectName);
            return item && item->isVisible() && loginPagesAtRest(client);
        }))
        return ::testing::AssertionFailure() << objectName.toStdString() << " never shown";
    return client.click(objectName);
}

namespace {

// The two flags are passed on as the arguments of the driver's setTheme and themeInForce; the name
// goes into file names, the list and failure messages.
struct Theme {
    const char* name;
    bool dark;
    bool accessible;
};
// The light theme first: the dark picture of a step is compared with it.
constexpr Theme themes[]
    = { { "light", false, false }, { "dark", true, false }, { "accessible", false, true } };

// A desktop window and a narrow one (above the window's smallest height).
const QSize windowSizes[] = { QSize(1280, 800), QSize(360, 768) };

// What the walk waits for at a step, in words.
QString awaited(const Step& step)
{
    QStringList parts { QStringLiteral("view ") + AppState::viewStateName(step.view) };
    for (const ShownItem& item : step.items) {
        // An item without text gives "stageView visible"; the parts are joined by "; ". The
        // two-argument arg() fills both markers in one pass, so a "%1" inside a text is not taken
        // for a marker.
        parts.append(item.text.isEmpty()
                ? QStringLiteral("%1 visible").arg(item.objectName)
                : QStringLiteral("%1 visible, text \"%2\"").arg(item.objectName, item.text));
    }
    if (!step.condition.isEmpty())
        parts.append(step.condition);
    return parts.join(QStringLiteral("; "));
}

// Whether the item and every item above it are at full opacity: a view still fading in or out
// is not pictured.
bool opaque(const QQuickItem* item)
{
    // An item's opacity property holds only its own value, though a parent's fading is drawn on
    // its children too: an item at 1 in a page at 0.5 is not opaque. The limit just below 1 leaves
    // room for rounding. A null item passes, so callers test for null first.
    for (; item; item = item->parentItem()) {
        if (item->opacity() < 0.999)
            return false;
    }
    return true;
}

// What of the step does not show yet, in words; empty once the step shows.
QString notShown(TestClient& client, const Step& step)
{
    // The checks run in order and the first one that fails gives the answer, so the string is both
    // the verdict and the text for the failure message.
    if (client.app().appState()->viewState() != step.view)
        return QStringLiteral("the view");
    // The view state alone does not prove that the client is connected, so a stage step also waits
    // for the connection.
    if (step.view == AppState::ViewState::Stage && !client.app().clientService()->connected())
        return QStringLiteral("the connection");
    for (const ShownItem& shown : step.items) {
        const QQuickItem* item = client.item(shown.objectName);
        if (!item)
            return shown.objectName + QStringLiteral(" (missing)");
        // isVisible() already takes the parents into account, opacity does not, hence the extra
        // climb in opaque().
        if (!item->isVisible() || !opaque(item)) {
            // The first item on the way up that hides or fades it, for the failure's message.
            const QQuickItem* cause = item;
            // Climbs past items that are visible and opaque and stops at the first that is not:
            // for an item at 1 in a page at 0.4 it stops at the page. An item hidden by a parent
            // is itself not visible, so the climb ends at the item.
            while (cause && cause->isVisible() && cause->opacity() >= 0.999)
                cause = cause->parentItem();
            return QStringLiteral("%1 (hidden or fading: %2 visible %3, opacity %4)")
                .arg(shown.objectName, cause ? cause->objectName() : QString())
                .arg(cause && cause->isVisible())
                .arg(cause ? cause->opacity() : 0.0);
        }
        if (!shown.text.isEmpty() && item->property("text").toString() != shown.text)
            return QStringLiteral("%1 (text \"%2\")")
                .arg(shown.objectName, item->property("text").toString());
    }
    // Comes last, so `holds` runs only when the view and all listed items show. A step with
    // `holds` needs a non-empty condition text: an empty one would be returned here and read as
    // "the step shows".
    return step.holds && !step.holds(client) ? step.condition : QString();
}

bool shows(TestClient& client, const Step& step)
{
    return notShown(client, step).isEmpty();
}

// The walk's hands in the main window, in its context (`app` resolves): the theme, through the
// settings where the window binds the design tokens to them, else on the tokens; and the QA
// checker, the window's own or, while the window has none, one the walk adds.
const char driverDocument[] = R"(
import QtQuick
import Quintel
import Korvanta.Style.Tokens

QtObject {
    property var qa: null
    property bool ownChecker: false

    function setTheme(dark, accessible) {
        const settings = app.settings
        if (settings && settings.darkTheme && settings.a11yTheme) {
            if (settings.darkStageOnly)
                settings.darkStageOnly.value = false
            settings.darkTheme.value = dark
            settings.a11yTheme.value = accessible
        } else {
            DesignTokens.darkTheme = dark
            DesignTokens.accessibleTheme = accessible
        }
    }

    function themeInForce(dark, accessible) {
        return DesignTokens.darkTheme === dark && DesignTokens.accessibleTheme === accessible
    }

    function startQA(updateRate) {
        ownChecker = !app.quintelQA
        qa = ownChecker ? Qt.createQmlObject("import Quintel; QuintelQA {}", app.contentItem, "walkQA") : app.quintelQA
        qa.updateRate = updateRate
        QuintelDebug.runQuintelQA = true
        return !!qa.item
    }

    // One pass of the checker over the window now, besides the passes of its timer.
    function checkNow() {
        const checker = qa ? qa.item : null
        if (!checker || !checker.window || !checker.window.contentItem)
            return false
        checker.checkItem(checker.window.contentItem)
        return true
    }

    function issues() {
        return JSON.stringify(qa && qa.accumulatedIssues ? qa.accumulatedIssues : {})
    }

    function stopQA() {
        QuintelDebug.runQuintelQA = false
        if (ownChecker && qa)
            qa.destroy()
        qa = null
    }
}
)";

// Calls a driver function by name. Untyped QML functions take and return QVariant, so booleans and
// numbers are wrapped as well.
QVariant call(QObject* driver, const char* function, const QVariantList& arguments = {})
{
    QVariant result;
    bool invoked = false;
    switch (arguments.size()) {
    case 0:
        invoked = QMetaObject::invokeMethod(driver, function, Q_RETURN_ARG(QVariant, result));
        break;
    case 1:
        invoked = QMetaObject::invokeMethod(
            driver, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arguments[0]));
        break;
    // Passes exactly the first two arguments; a driver function with three would need a case of
    // its own.
    default:
        invoked = QMetaObject::invokeMethod(driver, function, Q_RETURN_ARG(QVariant, result),
            Q_ARG(QVariant, arguments[0]), Q_ARG(QVariant, arguments[1]));
        break;
    }
    // An ASSERT needs a function returning void, so this only records the failure. The result then
    // stays an invalid QVariant, which reads as false, and the callers' own assertions stop the
    // walk.
    EXPECT_TRUE(invoked) << "the walk's driver has no function " << function;
    return result;
}

// <build>/screenshots, emptied of the files of an earlier run of the same walk.
QString screenshotsFolder(const QString& filePrefix, const QString& listName)
{
    // A variable that is set but empty counts as unset.
    const QString base = qEnvironmentVariableIsEmpty("KORVANTA_BUILD_DIR")
        ? QDir::currentPath()
        : qEnvironmentVariable("KORVANTA_BUILD_DIR");
    QDir folder(base + QStringLiteral("/screenshots"));
    // Creates the folder itself and any missing parents; an existing folder is left as it is.
    folder.mkpath(QStringLiteral("."));
    // The demo walk's pictures begin with their step's number, the other walks' with their name.
    const QString pictures
        = filePrefix.isEmpty() ? QStringLiteral("[0-9][0-9]-*.png") : filePrefix + QStringLiteral("*.png");
    // For the walk "stage" the pattern is "stage-*.png". A walk's name followed by a hyphen must
    // therefore not begin another walk's name, or each run would remove the other's pictures.
    for (const QString& old : folder.entryList({ pictures, listName }, QDir::Files))
        folder.remove(old);
    return folder.path();
}

// The mean of the pixels' luminance (Rec. 709 weights), 0 to 255.
double meanLuminance(const QImage& picture)
{
    // Brings the picture to 32 bits a pixel, which is what reading its lines as QRgb below relies
    // on.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += 0.2126 * qRed(line[x]) + 0.7152 * qGreen(line[x]) + 0.0722 * qBlue(line[x]);
    }
    // The weights add up to 1, so a white picture gives 255 and a black one 0. A null image
    // returns 0 instead of dividing by zero, and the product is taken in double so that it cannot
    // overflow an int.
    return image.isNull() ? 0 : sum / (double(image.width()) * image.height());
}

// Counts the visible items named `objectName` at full opacity in `item`'s tree.
int countResting(const QQuickItem* item, const QString& objectName)
{
    // A hidden item ends the search of its branch, as its children cannot be visible either.
    if (!item || !item->isVisible())
        return 0;
    // The climb in opaque() is made only for items of the right name. A match does not end the
    // search: matching items inside it are counted too.
    int count = item->objectName() == objectName && opaque(item) ? 1 : 0;
    for (const QQuickItem* child : item->childItems())
        count += countResting(child, objectName);
    return count;
}

} // namespace

int restingItems(const QString& objectName)
{
    int count = 0;
    for (QWindow* window : QGuiApplication::allWindows()) {
        // Windows that are not Qt Quick windows have no item tree to search. Items of the same
        // name in several visible windows add up.
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            count += countResting(quick->contentItem(), objectName);
    }
    return count;
}

// Searches depth first, an item before its children. Null for a null root lets snackbarShows pass
// a card that is not loaded yet.
QQuickItem* findItem(QQuickItem* root, const QString& objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

bool snackbarShows(TestClient& client, const QString& kind)
{
    QQuickItem* loader = client.item(kind);
    QQuickItem* card = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    // The title's name is the same whatever the kind, so it is searched for inside this card and
    // not in the whole client.
    const QQuickItem* title = findItem(card, QStringLiteral("snackbarTitle"));
    return card && card->isVisible() && opaque(card) && card->property("show").toBool() && title
        && !title->property("text").toString().isEmpty();
}

QQuickWindow* exposedWindow(const QString& objectName)
{
    for (QWindow* window : QGuiApplication::allWindows()) {
        // Exposed is stricter than visible: the window system must be showing the window, not
        // merely have been asked to.
        if (window->objectName() == objectName && window->isExposed())
            return qobject_cast<QQuickWindow*>(window);
    }
    return nullptr;
}

// Loops over steps, then sizes, then themes: a main-window step gives 2 x 3 = 6 pictures, a step
// with its own window 3. ASSERT ends the walk where a later step could not build on this one;
// EXPECT and ADD_FAILURE only record, so one run can gather several checker issues and warnings.
void walkThrough(TestClient& client, const QString& walk, const std::vector<Step>& steps)
{
    const QString filePrefix = walk.isEmpty() ? QString() : walk + QLatin1Char('-');
    const QString listName
        = walk.isEmpty() ? QStringLiteral("walk.txt") : QStringLiteral("walk-%1.txt").arg(walk);
    // Runs before the list is opened, because the old list is among the files it removes.
    const QString folder = screenshotsFolder(filePrefix, listName);
    QFile list(folder + QLatin1Char('/') + listName);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Text)) << list.fileName().toStdString();
    QTextStream out(&list);
    out << "# step\ttheme\tsize\tfile\twaited for\n";

    QQmlComponent component(&client.app().engine());
    // The document is in memory; the URL only gives it a name for error messages and a base for
    // relative paths.
    component.setData(driverDocument, QUrl(QStringLiteral("file:///screenshot-walk/WalkDriver.qml")));
    // Created in the main window's context so that `app` resolves. create() returns null on an
    // error, and the pointer owns the driver until the walk ends.
    std::unique_ptr<QObject> driver(component.create(qmlContext(client.window())));
    ASSERT_TRUE(driver) << component.errorString().toStdString();
    ASSERT_TRUE(call(driver.get(), "startQA", { 100 }).toBool()) << "the QA checker did not start";

    // The whole issue map is read after every theme, so an issue can turn up again. Its key is
    // kept here and it is reported once, with the step, theme and size at which it was first read.
    std::set<QString> reportedIssues;
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const Step& step = steps[index];
        const std::string stepName = step.name.toStdString();
        const ::testing::AssertionResult reached = step.reach(client);
        ASSERT_TRUE(reached) << "step " << stepName << " not reached";
        // A successful reach only means the action was carried out; the screen may follow later.
        // The message calls notShown again, so it names what was lacking when the wait ended.
        ASSERT_TRUE(client.waitFor([&] { return shows(client, step); }))
            << "step " << stepName << " not reached: waited for " << awaited(step).toStdString() << " (view "
            << AppState::viewStateName(client.app().appState()->viewState()).toStdString()
            << "), not shown: " << notShown(client, step).toStdString();

        // Another window than the main one is pictured as it is; the main window at both sizes.
        QQuickWindow* const pictured = step.window ? step.window(client) : client.window();
        ASSERT_NE(pictured, nullptr) << "step " << stepName << ": its window is not there";
        const std::vector<QSize> sizes = step.window
            ? std::vector<QSize> { pictured->size() }
            : std::vector<QSize>(std::begin(windowSizes), std::end(windowSizes));
        // The narrow size comes last, so a main-window step leaves the window at 360x768. A later
        // step whose control needs more room calls desktopSize first.
        for (const QSize& size : sizes) {
            const QString sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            pictured->resize(size);
            // The content item takes its size after the window does. The step is checked again as
            // well, since a new layout can hide or replace its items.
            ASSERT_TRUE(client.waitFor([&] {
                const QQuickItem* content = pictured->contentItem();
                return pictured->size() == size && content && content->size() == QSizeF(size)
                    && shows(client, step);
            })) << "step "
                << stepName << ": the window did not take the size " << sizeName.toStdString()
                << " or the step no longer shows: " << notShown(client, step).toStdString();

            double lightLuminance = 0;
            double darkLuminance = 0;
            QImage lightPicture;
            QImage darkPicture;
            for (const Theme& theme : themes) {
                const std::string at
                    = "step " + stepName + ", theme " + theme.name + ", size " + sizeName.toStdString();
                call(driver.get(), "setTheme", { theme.dark, theme.accessible });
                // The settings may reach the tokens through bindings, so the tokens themselves are
                // asked before anything is pictured.
                ASSERT_TRUE(client.waitFor([&] {
                    return call(driver.get(), "themeInForce", { theme.dark, theme.accessible }).toBool()
                        && shows(client, step);
                })) << at
                    << ": the theme is not in force or the step no longer shows: "
                    << notShown(client, step).toStdString();

                // Makes a pass in this theme and size before the issues are read; the checker's
                // timer alone might not have fired yet.
                ASSERT_TRUE(call(driver.get(), "checkNow").toBool())
                    << at << ": the QA checker is not running";
                const QJsonObject issues
                    = QJsonDocument::fromJson(call(driver.get(), "issues").toString().toUtf8()).object();
                for (auto issue = issues.begin(); issue != issues.end(); ++issue) {
                    if (reportedIssues.insert(issue.key()).second) {
                        ADD_FAILURE() << at << ": QuintelQA issue "
                                      << QJsonDocument(issue.value().toObject())
                                             .toJson(QJsonDocument::Compact)
                                             .toStdString()
                                      << " of " << issue.key().toStdString();
                    }
                }

                // Right after a resize a grab can still come from the frame of the old size: the
                // walk grabs until the picture has the window's size.
                QImage picture;
                // A grab is measured in device pixels: at a ratio of 2 the 360x768 window must
                // give 720x1536. The picture is captured by reference, so the last grab is the one
                // saved or named in the message.
                ASSERT_TRUE(client.waitFor([&] {
                    picture = pictured->grabWindow();
                    return picture.size() == size * pictured->devicePixelRatio();
                })) << at
                    << ": the window was not grabbed at its size, the picture is " << picture.width() << "x"
                    << picture.height();
                // Numbers start at 1 and are padded to two digits: the first stage step gives
                // "stage-01-gallery-2-light-1280x800.png".
                const QString file = filePrefix
                    + QStringLiteral("%1-%2-%3-%4.png")
                          .arg(index + 1, 2, 10, QLatin1Char('0'))
                          .arg(step.name, QString::fromLatin1(theme.name), sizeName);
                ASSERT_TRUE(picture.save(folder + QLatin1Char('/') + file, "PNG"))
                    << at << ": " << file.toStdString();
                out << step.name << '\t' << theme.name << '\t' << sizeName << '\t' << file << '\t'
                    << awaited(step) << '\n';
                out.flush();

                // Taken after each picture, so a warning is reported with the theme and size at
                // which it was collected.
                const QStringList warnings = client.takeFailingQmlWarnings();
                EXPECT_TRUE(warnings.isEmpty()) << at << ": QML warnings:\n"
                                                << warnings.join('\n').toStdString();

                // The accessible picture is saved but takes no part in the comparison below.
                if (!theme.dark && !theme.accessible) {
                    lightPicture = picture;
                    lightLuminance = meanLuminance(picture);
                } else if (theme.dark) {
                    darkPicture = picture;
                    darkLuminance = meanLuminance(picture);
                }
            }
            if (step.followsTheme) {
                // The means of the whole pictures are compared, and equal means fail as well.
                EXPECT_LT(darkLuminance, lightLuminance)
                    << "step " << stepName << ", size " << sizeName.toStdString()
                    << ": the dark picture is not darker";
            } else {
                // Compares every pixel, not the mean, so a step pictured this way must show
                // nothing that moves or changes by itself.
                EXPECT_TRUE(darkPicture == lightPicture)
                    << "step " << stepName << ", size " << sizeName.toStdString()
                    << ": a window of fixed colours changed with the theme";
            }
        }
    }

    call(driver.get(), "setTheme", { false, false });
    call(driver.get(), "stopQA");
}

} // namespace screenshotwalk

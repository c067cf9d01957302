/*
 * Offers top-level windows for sharing and decides which windows are captured together with a
 * chosen one. listApplicationWindows filters and names the candidates, and
 * applicationCaptureDevices repackages them as device entries. windowsToCapture uses the same list
 * to tell a program's independent windows from the dialogs and popups that belong to the chosen
 * window. The capture object starts on construction and turns status and region updates into
 * signals.
 */
#include "video/application_capture.h"

#include <algorithm>

#include <QFileInfo>
#include <QSet>

#include "video/window_system_interface.h"

namespace {

constexpr int minimumWindowSide = 8;

} // namespace

ApplicationCapture::ApplicationCapture(WId window, bool drawCursor)
    : _window(window)
    , _drawCursor(drawCursor)
{
    // Connected before the start, so a status change during startCapture is not missed.
    connect(this, &CaptureDeviceBase::statusChanged, this, &ApplicationCapture::onStatusChanged);
    startCapture();
}

void ApplicationCapture::setDrawCursor(bool drawCursor)
{
    _drawCursor = drawCursor;
}

void ApplicationCapture::reportCaptureRegion(const QRect& region)
{
    if (region != _reportedRegion) {
        _reportedRegion = region;
        emit captureRegionChanged(region);
    }
}

// The cursor flag is read only when capturing begins, so changing it later emits nothing. Stopping
// emits false even if true was never sent.
void ApplicationCapture::onStatusChanged(CaptureDeviceBase::Status status)
{
    if (status == Status::Capturing) {
        if (!_drawCursor) {
            emit enableUserInputCapture(true);
        }
    } else if (status == Status::Stopped) {
        emit enableUserInputCapture(false);
    }
}

QList<ShareableWindow> listApplicationWindows()
{
    WindowSystemInterface& system = *WindowSystemInterface::instance();
    QList<ShareableWindow> windows;
    for (const WId window : system.topLevelWindows()) {
        if (!system.isWindowVisible(window) || system.isWindowCloaked(window)
            || !system.isAppWindow(window)) {
            continue;
        }
        const WindowSystemInterface::ProcessId pid = system.getWindowProcessId(window);
        const QRect bounds = system.getWindowRect(window);
        // Both sides must reach the minimum: 8 by 8 passes, 200 by 7 does not.
        if (pid == 0 || bounds.width() < minimumWindowSide || bounds.height() < minimumWindowSide) {
            continue;
        }
        const QString title = system.getWindowTitle(window);
        QString name = title;
        const QString file = system.getProcessFileName(pid);
        if (!file.isEmpty()) {
            const QString description = system.getAppDescription(QFileInfo(file).absoluteFilePath());
            // Title "Notes" with description "Editor" becomes "Editor - Notes", while "Notes -
            // Editor" stays unchanged.
            if (!description.isEmpty() && !title.contains(description)) {
                name = description + QStringLiteral(" - ") + title;
            }
            if (name.isEmpty()) {
                name = QFileInfo(file).fileName();
            }
        }
        windows.append({ window, name });
    }
    return windows;
}

QList<VideoDeviceInfo::Data> applicationCaptureDevices()
{
    QList<VideoDeviceInfo::Data> devices;
    for (const ShareableWindow& window : listApplicationWindows()) {
        VideoDeviceInfo::Data data;
        data.index = static_cast<VideoDeviceInfo::IndexT>(window.window);
        data.type = VideoDeviceInfo::Application;
        data.name = window.name;
        // The handle keeps entries distinct when windows share a title.
        data.uniqueName = QString::number(static_cast<quint64>(window.window));
        devices.append(data);
    }
    return devices;
}

// Returns the main window first, then its companions from bottom to top. For a stack of menu A,
// independent window B, dialog C and main window M, topmost first, A is collected, B clears it, C
// is collected, and the result is M, C.
QList<WId> windowsToCapture(WId mainWindow)
{
    WindowSystemInterface& system = *WindowSystemInterface::instance();
    if (mainWindow == 0 || !system.isWindow(mainWindow)) {
        return {};
    }
    if (system.isWindowMinimized(mainWindow)) {
        return { mainWindow };
    }
    QSet<WId> applicationWindows;
    for (const ShareableWindow& w : listApplicationWindows()) {
        applicationWindows.insert(w.window);
    }
    const WindowSystemInterface::ProcessId pid = system.getWindowProcessId(mainWindow);
    if (pid == 0) {
        return { mainWindow }; // no process known: nothing else can be told to belong to it
    }
    QList<WId> companions; // topmost first
    QSet<WId> visited;
    for (const WId window : system.stackingOrder()) {
        // A repeated handle ends the walk; what was collected so far is kept.
        if (visited.contains(window)) {
            break;
        }
        visited.insert(window);
        if (window == mainWindow) {
            break;
        }
        if (system.isWindowCloaked(window) || !system.isWindowVisible(window)
            || system.isWindowMinimized(window) || system.isDesktopOrDock(window)) {
            continue;
        }
        // Windows of other processes are skipped without clearing the list, so one lying in
        // between does not separate a dialog from its main window.
        if (system.getWindowProcessId(window) != pid) {
            continue;
        }
        const bool companion = !system.isAppWindow(window) || system.isPopupWindow(window);
        // The set matters for popups that are also application windows: a listed one counts as
        // independent, one too small to be listed as a companion.
        if (companion && !applicationWindows.contains(window)) {
            companions.append(window);
        } else {
            // An independent window of the same application: what lay above it belongs to it.
            companions.clear();
        }
    }
    companions.append(mainWindow);
    std::reverse(companions.begin(), companions.end());
    return companions;
}

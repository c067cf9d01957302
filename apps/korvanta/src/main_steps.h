#pragma once

// The steps of the client's main that need no application object: the start-up switches read
// from the raw arguments and the environment, the variables set for Qt, and the guarded block
// that turns every start-up failure into a record, a message and an exit code.

#include <functional>

#include <QString>
#include <QStringList>

namespace mainSteps {

struct StartupSwitches {
    bool console = false;
    bool verbose = false;
    bool nostdout = false;
    bool nocolor = false;
};

// A switch counts as a whole argument "--<name>" (case-sensitive) or, for all but nocolor, as
// an environment flag ("true", "on" in any case, or "1").
StartupSwitches readSwitches(const QStringList& arguments);

// QV4_JS_MAX_STACK_SIZE, QT_QUICK_FLICKABLE_WHEEL_DECELERATION and QML_DISABLE_DISK_CACHE,
// overwriting inherited values.
void setQtEnvironment();

// The first two start-up steps, before anything logs: the Qt environment, then the resources of
// the native libraries (segmentation networks, OpenCL kernels, script template).
void prepareProcess();

// The defaults every window and the application object take, set before the application object
// exists: sRGB surfaces with an alpha buffer, and the product's application and organisation names.
void setApplicationDefaults();

// Shows a warning to the user: title and text.
using ShowMessage = std::function<void(const QString&, const QString&)>;

// Runs `body` and returns its result; a start-up error gives -2 (with its own title and text), a
// hand-over 0 (nothing shown), any other exception -1. Each failure is logged at critical level.
int runGuarded(const std::function<int()>& body, const ShowMessage& showMessage);

// Whether a message can still be shown once the application object is gone: only on a desktop
// platform with a display to reach.
bool canShowMessageWithoutApplication(const QString& platformName);

// The message of a failure after the application object is gone: a temporary application shows
// it where a desktop can, else it goes to standard error and the log.
void showMessageWithoutApplication(const QString& platformName, const QString& title, const QString& text);

} // namespace mainSteps

#pragma once

// The screenshot walks' common part: a walk is a table of steps, each a screen of the client
// that the walk brings the client to and then pictures in the light, dark and accessible light
// themes at a desktop (1280x800) and a narrow (360x768) window size, with the component library's
// QA checker on. The pictures and a list (step, theme, size, file, what was waited for) go into
// <build>/screenshots. A step that is not reached, an issue of the QA checker or a QML warning
// fails the walk, and so does a dark picture that is not darker than the light one of its step
// (or, for a window of fixed colours, one that differs from it).

#include <functional>
#include <vector>

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <gtest/gtest.h>

#include "app_state.h"
#include "test_client.h"

namespace screenshotwalk {

// An item that shows a step: visible, and with this text unless the text is empty.
struct ShownItem {
    QString objectName;
    QString text;
};

struct Step {
    QString name; // in the file names: "03-stage-alone-dark-1280x800.png"
    // Brings the client there from the step before.
    std::function<::testing::AssertionResult(testclient::TestClient&)> reach;
    AppState::ViewState view;
    QList<ShownItem> items;
    // A further condition in words (the list) and as code; empty and null for none.
    QString condition;
    std::function<bool(testclient::TestClient&)> holds;
    // The window pictured, when not the main window (the mini window, the region frame): pictured
    // at its own size, in each theme; null for the main window at the walk's two sizes.
    std::function<QQuickWindow*(testclient::TestClient&)> window {};
    // Whether the pictured window follows the theme (its dark picture darker than the light one);
    // a window of fixed colours (the region frame) pictures the same in every theme instead.
    bool followsTheme = true;
};

// Resizes the main window to the desktop size (1280x800), where every control of the views shows,
// and waits until it has that size: steps act there before the walk pictures both sizes.
void desktopSize(testclient::TestClient& client);

// Whether the log-in pages are not sliding (a click lands where the control is).
bool loginPagesAtRest(testclient::TestClient& client);

// Waits until the control shows and the log-in pages rest, then clicks it.
::testing::AssertionResult pressWhenShown(testclient::TestClient& client, const QString& objectName);

// The visible items named `objectName` at full opacity, in every window of the client.
int restingItems(const QString& objectName);

// The first item named `objectName` in `root`'s tree (root included); null when there is none.
QQuickItem* findItem(QQuickItem* root, const QString& objectName);

// Whether the snackbar kind (its loader named `kind`) shows its card at rest, with a title.
bool snackbarShows(testclient::TestClient& client, const QString& kind);

// The window of the client whose objectName is `objectName` and that is exposed; null otherwise.
QQuickWindow* exposedWindow(const QString& objectName);

// Walks the steps in order, each from where the one before ended. The demo walk (an empty `walk`)
// writes "NN-<step>-<theme>-<size>.png" and walk.txt; a walk of another start writes
// "<walk>-NN-<step>-<theme>-<size>.png" and walk-<walk>.txt, so that walks of several starts fill
// one folder. Each removes only its own files of an earlier run.
void walkThrough(testclient::TestClient& client, const QString& walk, const std::vector<Step>& steps);

} // namespace screenshotwalk

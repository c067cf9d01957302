#pragma once

// The client's application object as the QML test programs make it: the options of the
// in-process application test, an empty main document, the real registrations and catalogues.

#include <functional>

class QObject;

namespace qmltest {

// Makes the QApplication and the application object as runWithApp does, runs `body` and shuts
// the application object down. Returns what `body` returns, or 2 when the application object
// could not be made.
int withApp(char* program, const char* name, const std::function<int()>& body);

// Makes a QApplication with the application object's options (the runner's own arguments stay
// with Quick Test), the application object with an empty main document, runs the Quick Tests
// with `setup` and shuts the application object down. Returns Quick Test's result, or 2 when the
// application object could not be made. The application singleton is registered as an instance,
// which only the first engine to reach it gets: run one test file per process (-input FILE), as
// korvanta_add_qml_tests does.
int runWithApp(int argc, char** argv, const char* name, const char* sourceDir, QObject* setup);

} // namespace qmltest

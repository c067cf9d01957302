#pragma once

#include <QString>

namespace utils {

// A modal warning box without owner window and one OK button; returns when it is dismissed.
// Where nobody could dismiss it (no widget application, or a platform without a screen such as
// "offscreen" or "minimal") the title and text go to standard error and the log instead.
void showWarningMessageBox(const QString& title, const QString& text);

} // namespace utils

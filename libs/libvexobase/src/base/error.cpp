/*
 * Builds the start-up errors: the base class stores the translated title and text beside the
 * English description, and the derived classes pass theirs up to it. Translation happens during
 * construction, so a translator installed later does not change an existing error.
 */
#include "base/error.h"

#include <QCoreApplication>

namespace error {

Error::Error(const std::string& description, const QString& title, const QString& text)
    : std::runtime_error(description)
    , _title(title)
    , _text(text)
{
}

AppAlreadyRunningError::AppAlreadyRunningError(
    const std::string& description, const QString& title, const QString& text)
    : Error(description, title, text)
{
}

LinkNotDeliveredError::LinkNotDeliveredError()
    : Error("the running instance did not take the launch link",
        QCoreApplication::translate("app", "tr_error"),
        QCoreApplication::translate("app", "tr_app_link_not_delivered"))
{
}

AppCorruptedError::AppCorruptedError()
    : Error("The application seems to be corrupted. Please try reinstalling the application.",
        QCoreApplication::translate("app", "tr_error"),
        QCoreApplication::translate("app", "tr_app_corrupted"))
{
}

} // namespace error

// Derives directly from std::runtime_error, so a handler for error::Error does not catch it.
AppAlreadyRunningException::AppAlreadyRunningException()
    : std::runtime_error("application is already running")
{
}

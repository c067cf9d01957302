#pragma once

// Start-up errors. An error::Error carries an English description for the log (what()) and a
// title and text for the user, translated from the context "app" when the error is built.
// The two plain exceptions are signals between start-up steps and main.

#include <exception>
#include <stdexcept>
#include <string>

#include <QString>

namespace error {

class Error : public std::runtime_error {
public:
    const QString& title() const { return _title; }
    const QString& text() const { return _text; }

protected:
    Error(const std::string& description, const QString& title, const QString& text);

private:
    QString _title;
    QString _text;
};

// Another client runs already and this one has nothing to hand over.
class AppAlreadyRunningError : public Error {
public:
    AppAlreadyRunningError(const std::string& description, const QString& title, const QString& text);
};

// Another client runs, but the launch link could not be handed to it: it did not read it in time,
// or another start's link still waited for it.
class LinkNotDeliveredError : public Error {
public:
    LinkNotDeliveredError();
};

// The main QML object could not be created.
class AppCorruptedError : public Error {
public:
    AppCorruptedError();
};

} // namespace error

// Raised where another running client is met (the running-instance mark, the hand-over).
class AppAlreadyRunningException : public std::runtime_error {
public:
    AppAlreadyRunningException();
};

// Raised after the launch link was handed to the running client: end quietly.
class AppQuietlyQuitException : public std::exception { };

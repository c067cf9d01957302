/*
 * Checks the exceptions that can end a start: their base classes, their fixed English what() and
 * their translated title and text. Translations are looked up while an error object is being
 * built, so the tests install a catalogue first, build the error and then compare. One test
 * removes the catalogue between building and throwing to show that the texts stay with the object.
 */
#include <type_traits>

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <gtest/gtest.h>

#include "base/error.h"

namespace {

// Checked at compile time, because handlers depend on these relations: a catch for error::Error
// takes both startup errors.
static_assert(std::is_base_of_v<std::runtime_error, error::Error>);
static_assert(std::is_base_of_v<error::Error, error::AppAlreadyRunningError>);
static_assert(std::is_base_of_v<error::Error, error::AppCorruptedError>);
static_assert(std::is_base_of_v<std::runtime_error, AppAlreadyRunningException>);
static_assert(std::is_base_of_v<std::exception, AppQuietlyQuitException>);
// A handler for std::runtime_error must not swallow the quiet quit, which is reachable as
// std::exception.
static_assert(!std::is_base_of_v<std::runtime_error, AppQuietlyQuitException>);

// What the single-instance hand-over does when another client runs.
error::AppAlreadyRunningError alreadyRunningFromHandOver()
{
    try {
        throw AppAlreadyRunningException();
    } catch (const AppAlreadyRunningException& e) {
        // translate() runs at this point, so the catalogue installed during the call decides the
        // language. what() is passed on untranslated.
        return error::AppAlreadyRunningError(e.what(), QCoreApplication::translate("app", "tr_error"),
            QCoreApplication::translate("app", "tr_app_already_running"));
    }
}

TEST(StartupErrors, TextsComeFromTheInstalledCatalogue)
{
    // One row per language, with the title and texts its catalogue must deliver.
    const struct {
        const char* catalogue;
        QString title;
        QString alreadyRunning;
        QString corrupted;
    } cases[] = {
        { ":/korvanta-en.qm", "Error", "korvanta is already running.",
            "The application seems to be corrupted. Please reinstall or contact support if that does not "
            "help" },
        { ":/korvanta-de.qm", "Fehler", QStringLiteral("korvanta läuft bereits."),
            QStringLiteral("Die Anwendungsdateien sind beschädigt. Bitte installieren Sie korvanta neu. "
                           "Kontaktieren Sie "
                           "den Kundendienst, falls dies nicht helfen sollte") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalogue);
        ASSERT_TRUE(QFile::exists(c.catalogue));
        QTranslator translator;
        ASSERT_TRUE(translator.load(c.catalogue));
        ASSERT_TRUE(QCoreApplication::installTranslator(&translator));

        const error::AppAlreadyRunningError running = alreadyRunningFromHandOver();
        // The same English literal is expected in both passes; title and text alone change with
        // the catalogue.
        EXPECT_STREQ(running.what(), "application is already running");
        EXPECT_EQ(running.title(), c.title);
        EXPECT_EQ(running.text(), c.alreadyRunning);

        const error::AppCorruptedError corrupted;
        EXPECT_STREQ(corrupted.what(),
            "The application seems to be corrupted. Please try reinstalling the application.");
        EXPECT_EQ(corrupted.title(), c.title);
        EXPECT_EQ(corrupted.text(), c.corrupted);

        // Taken out so the next row looks up its texts in its own catalogue alone.
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(StartupErrors, TextsAreFixedWhenTheErrorIsBuilt)
{
    QTranslator german;
    ASSERT_TRUE(german.load(":/korvanta-de.qm"));
    QCoreApplication::installTranslator(&german);
    // Built while German is installed; the catalogue is gone before the throw below.
    const error::AppCorruptedError built;
    QCoreApplication::removeTranslator(&german);

    // A copy thrown and caught as the base keeps everything, whatever is installed now.
    try {
        // Throwing copies the object with its full type, and catching by reference avoids slicing
        // it down to the base.
        throw built;
    } catch (const error::Error& e) {
        EXPECT_EQ(e.title(), "Fehler");
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Die Anwendungsdateien")));
        EXPECT_STREQ(
            e.what(), "The application seems to be corrupted. Please try reinstalling the application.");
    }
    // Without a catalogue only the keys are left.
    EXPECT_EQ(error::AppCorruptedError().title(), "tr_error");
}

TEST(StartupErrors, PlainExceptions)
{
    EXPECT_STREQ(AppAlreadyRunningException().what(), "application is already running");
}

} // namespace

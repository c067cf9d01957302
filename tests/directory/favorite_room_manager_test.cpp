/*
 * Drives a favorites manager through marks and unmarks, lets it go out of scope so that it writes
 * its INI file, and compares the stored list with the marks left over. A second manager on the
 * same file then has to load them. Both steps need the file removed beforehand, or marks of an
 * earlier run would mix in.
 */
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include "core/utils.h"
#include "directory/favorite_room_manager.h"

namespace {

QString favoritesFile()
{
    return QDir(utils::settingsPath()).filePath(QStringLiteral("favorite_rooms_test.ini"));
}

QStringList storedFavorites()
{
    QSettings file(favoritesFile(), QSettings::IniFormat);
    return file.value(QStringLiteral("FavoriteRooms")).toStringList();
}

class FavoriteRoomManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion leaves SetUp before the remove below, so no file is deleted without
        // the variable, and gtest skips the test body.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("KORVANTA_TEST_TMP")) << "runs only in a private folder";
        QFile::remove(favoritesFile());
    }
};

TEST_F(FavoriteRoomManagerTest, MarksAreKeptInOrderAndSaved)
{
    {
        FavoriteRoomManager manager(QStringLiteral("favorite_rooms_test.ini"), nullptr);
        EXPECT_FALSE(manager.isFavorite(QString()));
        manager.setFavorite(QString(), true);
        EXPECT_FALSE(manager.isFavorite(QString()));

        manager.setFavorite("r1", true);
        manager.setFavorite("r1", true);
        manager.setFavorite("r2", true);
        manager.setFavorite("r3", true);
        manager.setFavorite("r2", false);
        // Clearing a mark that was never set must not add an entry.
        manager.setFavorite("r9", false);
        EXPECT_TRUE(manager.isFavorite("r1"));
        EXPECT_FALSE(manager.isFavorite("r2"));
        EXPECT_FALSE(manager.isFavorite("R1"));
        manager.setFavorite("R1", true);
        EXPECT_TRUE(manager.isFavorite("R1"));
        manager.setFavorite("R1", false);
    } // the settings group saves when destroyed
    EXPECT_EQ(storedFavorites(), QStringList({ "r1", "r3" }));

    FavoriteRoomManager reloaded(QStringLiteral("favorite_rooms_test.ini"), nullptr);
    EXPECT_TRUE(reloaded.isFavorite("r3"));
    EXPECT_FALSE(reloaded.isFavorite("r2"));
}

} // namespace

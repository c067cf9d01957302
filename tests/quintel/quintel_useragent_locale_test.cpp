// UserAgent's default language on a German system: the locale is set before Qt reads it.

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include "user_agent.h"

namespace {

TEST(UserAgentLocaleTest, DefaultLanguageIsTheSystemLocaleName)
{
    ASSERT_EQ(QLocale::system().name(), QStringLiteral("de_DE"));
    UserAgent agent;
    EXPECT_EQ(agent.customLanguage(), QStringLiteral("de_DE"));
    EXPECT_TRUE(agent.userAgentString().endsWith(QStringLiteral("; de_DE)")));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

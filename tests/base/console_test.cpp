/*
 * Checks that the break helpers do nothing without a debugger, and which names and values the
 * environment setter accepts.
 */
#include "core/console.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

TEST(Console, NoDebuggerMeansNoBreak)
{
    ASSERT_FALSE(utils::isDebuggerAttached()) << "run the tests without a debugger";
    utils::debugBreak(); // would end the process with SIGTRAP if it broke without a debugger
    utils::breakIfDebuggerPresent();
    SUCCEED();
}

TEST(Console, SetEnvironmentVariable)
{
    struct Case {
        QString name;
        QString value;
        bool set;
    };
    // The second case overwrites the first with a null string, and the variable must stay set but
    // empty. A name may be neither empty nor contain "=", which separates name from value.
    const Case cases[] = {
        { QStringLiteral("KORVANTA_TEST_ENV"), QStringLiteral("a b \u00fc"), true },
        { QStringLiteral("KORVANTA_TEST_ENV"), QString(), true },
        { QString(), QStringLiteral("x"), false },
        { QStringLiteral("A=B"), QStringLiteral("x"), false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utils::setEnvironmentVariable(c.name, c.value), c.set) << c.name.toStdString();
        if (c.set) {
            EXPECT_TRUE(qEnvironmentVariableIsSet(c.name.toLocal8Bit().constData()));
            EXPECT_EQ(qEnvironmentVariable(c.name.toLocal8Bit().constData()), c.value);
        }
    }
    // The rejected "A=B" must not have created a variable A.
    EXPECT_FALSE(qEnvironmentVariableIsSet("A"));
}

} // namespace

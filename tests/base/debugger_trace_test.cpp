// A child process traced by this test sees its debugger and stops at the break; an untraced one
// runs through. (Not a unit test: it traces and signals a child.)

#include "core/console.h"

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

namespace {

TEST(DebuggerTrace, TracedChildSeesTheDebuggerAndStopsAtTheBreak)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            ::_exit(77); // tracing not permitted here
        }
        const bool attached = utils::isDebuggerAttached();
        utils::debugBreak();
        ::_exit(attached ? 0 : 1);
    }

    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "ptrace is not permitted in this environment";
    }
    ASSERT_TRUE(WIFSTOPPED(status)) << "the break stops the traced child";
    EXPECT_EQ(WSTOPSIG(status), SIGTRAP);
    ASSERT_EQ(::ptrace(PTRACE_CONT, child, nullptr, nullptr), 0); // continue without delivering the trap
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child saw its tracer";
}

TEST(DebuggerTrace, UntracedChildRunsThroughTheBreak)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool attached = utils::isDebuggerAttached();
        utils::debugBreak();
        ::_exit(attached ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "no SIGTRAP without a debugger";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace

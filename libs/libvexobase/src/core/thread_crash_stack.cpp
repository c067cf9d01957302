#include "core/thread_crash_stack.h"

#include <csignal>
#include <cstddef>

#include <sys/mman.h>

namespace crash {

namespace {

// Room for the handler's own buffers (a few log lines and the report) with some to spare.
constexpr std::size_t stackSize = 64 * 1024;

// Owns the calling thread's alternate stack; disables and frees it when the thread ends.
struct ThreadStack {
    void* memory = nullptr;

    ~ThreadStack()
    {
        if (memory == nullptr)
            return;
        stack_t disable {};
        disable.ss_flags = SS_DISABLE;
        sigaltstack(&disable, nullptr);
        munmap(memory, stackSize);
    }
};

thread_local ThreadStack threadStack;

} // namespace

bool installThreadCrashStack()
{
    stack_t current {};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return true;
    void* memory
        = mmap(nullptr, stackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    stack_t stack {};
    stack.ss_sp = memory;
    stack.ss_size = stackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, stackSize);
        return false;
    }
    threadStack.memory = memory;
    return true;
}

} // namespace crash

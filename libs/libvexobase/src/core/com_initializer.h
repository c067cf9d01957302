#pragma once

namespace utils {

// Scope guard for a thread's component-model set-up, which Linux does not have: construction
// always succeeds and destruction has nothing to undo. Kept so the start-up code reads the same.
class ComInitializer {
public:
    ComInitializer() = default;
    ~ComInitializer() = default;
    ComInitializer(const ComInitializer&) = delete;
    ComInitializer& operator=(const ComInitializer&) = delete;

    bool succeeded() const { return true; }
};

} // namespace utils

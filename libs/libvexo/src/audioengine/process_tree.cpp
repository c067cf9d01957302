/*
 * Finds parents of processes in /proc and decides from them whether an application's stream
 * belongs to a capture. processParent reads one stat file and leaves its bytes to
 * parseProcStatParent, while processInTree climbs from a pid through whatever lookup the caller
 * passes, so the walk itself never touches /proc. No state is kept between calls, and a lookup
 * result of 0 or less ends a climb.
 */
#include "audioengine/process_tree.h"

#include <cstdio>
#include <string>

namespace audioengine {
namespace {

// Longer than any stat line: the name holds at most 64 bytes, the rest is some 50 numbers.
constexpr std::size_t maxStatBytes = 4096;
// A parent chain is never this long; a longer one is a loop of stale reads.
constexpr int maxDepth = 4096;

} // namespace

// For "12 (a) b) S 7 1" the last ")" is the one after "b", the state is "S" and the result is 7.
int parseProcStatParent(const char* data, std::size_t size)
{
    if (!data || size == 0) {
        return -1;
    }
    std::size_t open = size;
    std::size_t close = size;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '(' && open == size) {
            open = i;
        } else if (data[i] == ')') {
            close = i;
        }
    }
    if (open == size || close == size || close < open) {
        return -1;
    }
    std::size_t i = close + 1;
    auto skipBlanks = [&] {
        const std::size_t from = i;
        while (i < size && data[i] == ' ') {
            ++i;
        }
        return i > from;
    };
    // The state: one word.
    if (!skipBlanks()) {
        return -1;
    }
    const std::size_t stateStart = i;
    while (i < size && data[i] != ' ' && data[i] != '\n') {
        ++i;
    }
    if (i == stateStart || !skipBlanks()) {
        return -1;
    }
    long long parent = 0;
    const std::size_t digitsStart = i;
    while (i < size && data[i] >= '0' && data[i] <= '9') {
        parent = parent * 10 + (data[i] - '0');
        // Checked after each digit, so the sum cannot overflow and the cast to int below loses
        // nothing.
        if (parent > 0x7fffffffLL) {
            return -1;
        }
        ++i;
    }
    if (i == digitsStart || (i < size && data[i] != ' ' && data[i] != '\n')) {
        return -1;
    }
    return static_cast<int>(parent);
}

int processParent(int pid)
{
    if (pid <= 0) {
        return -1;
    }
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return -1;
    }
    char buffer[maxStatBytes];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return parseProcStatParent(buffer, got);
}

// With parents 30 -> 20 -> 10, pid 30 is in the tree of 10 after two lookups.
bool processInTree(int pid, int root, const ParentLookup& parentOf)
{
    if (pid <= 0 || root <= 0) {
        return false;
    }
    int current = pid;
    for (int depth = 0; depth < maxDepth; ++depth) {
        if (current == root) {
            return true;
        }
        const int parent = parentOf(current);
        if (parent <= 0 || parent == current) {
            return false;
        }
        current = parent;
    }
    return false;
}

bool appCaptureTakes(int pid, int target, bool includeTree, const ParentLookup& parentOf)
{
    if (includeTree) {
        return pid > 0 && processInTree(pid, target, parentOf);
    }
    // A pid whose chain breaks off counts as outside the tree, so this mode takes its stream.
    return pid <= 0 || !processInTree(pid, target, parentOf);
}

} // namespace audioengine

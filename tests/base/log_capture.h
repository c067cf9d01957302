/*
 * A process-wide hook copies each record it is handed into a mutex-guarded list, which readers get
 * only as copies. Records pile up until clear(), so a check for one action's output has to clear
 * first.
 */
#pragma once

// Collects the records written to the global logger, so tests can look at messages and fields.

#include "core/flog.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct CapturedRecord {
    flog::level lvl = flog::info_level;
    std::string message;
    std::vector<std::pair<std::string, std::string>> fields;

    // With duplicate keys the first one wins.
    std::string field(const std::string& key) const
    {
        for (const auto& f : fields) {
            if (f.first == key) {
                return f.second;
            }
        }
        return "<missing>";
    }
    // An empty value counts as present, but a field whose value is literally "<missing>" reads as
    // absent.
    bool hasField(const std::string& key) const { return field(key) != "<missing>"; }
};

class LogCapture : public flog::output_hook {
public:
    // The one capture hook of the process, added to the global logger at debug level.
    static LogCapture& instance()
    {
        static LogCapture* capture = [] {
            auto hook = std::make_unique<LogCapture>();
            // Taken before the move, since the unique_ptr gives up the hook there; the static
            // pointer does not own it.
            LogCapture* raw = hook.get();
            flog::global_logger.add_hook(std::move(hook));
            flog::global_logger.set_level(flog::debug_level);
            return raw;
        }();
        return *capture;
    }

    void write(const flog::record& rec) override
    {
        // Built before locking, so the mutex is held only for the push.
        CapturedRecord captured;
        captured.lvl = rec.lvl;
        captured.message = rec.messageText();
        for (const flog::field& f : rec.fields) {
            captured.fields.emplace_back(f.key, f.value);
        }
        std::lock_guard<std::mutex> lock(_mutex);
        _records.push_back(std::move(captured));
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _records.clear();
    }

    std::vector<CapturedRecord> records() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _records;
    }

    std::vector<CapturedRecord> withMessage(const std::string& message) const
    {
        std::vector<CapturedRecord> found;
        // records() locks and returns a copy; holding _mutex here as well would deadlock, as it is
        // not recursive.
        for (const CapturedRecord& r : records()) {
            if (r.message == message) {
                found.push_back(r);
            }
        }
        return found;
    }

private:
    mutable std::mutex _mutex;
    std::vector<CapturedRecord> _records;
};

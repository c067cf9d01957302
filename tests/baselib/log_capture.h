/*
 * Hooks into the global logger and keeps a copy of each record it is given, so that tests can
 * search them by message. Records flow from the logger into one Sink shared by the whole process,
 * and LogCapture objects are only views onto it: making or destroying one empties the records for
 * all. Queries work on copies, so other threads may go on logging meanwhile.
 */
#pragma once

// Collects the records of the process-wide logger, debug level included, for assertions.
//     LogCapture logs;                 // starts empty
//     ... code under test ...
//     auto record = logs.find("certificate pinning check failed");
//     ASSERT_TRUE(record); EXPECT_EQ(record->field("cn_list"), "[localhost]");

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/flog.h"

struct CapturedRecord {
    flog::level level = flog::info_level;
    std::string message;
    std::map<std::string, std::string> fields;

    bool has(const std::string& key) const { return fields.count(key) != 0; }
    // An absent key gives "<missing>", so a comparison fails with a readable value; has() tells
    // whether the field was there.
    std::string field(const std::string& key) const
    {
        const auto it = fields.find(key);
        return it == fields.end() ? std::string("<missing>") : it->second;
    }
};

class LogCapture {
public:
    LogCapture()
    {
        sink().clear();
        // The level stays at debug after this object is gone; the destructor only empties the
        // records.
        flog::global_logger.set_level(flog::debug_level);
    }
    ~LogCapture() { sink().clear(); }

    std::vector<CapturedRecord> records() const { return sink().copy(); }

    // Compares the whole message, not a part of it, and keeps the order of logging, so find()
    // returns the earliest match.
    std::vector<CapturedRecord> all(const std::string& message) const
    {
        std::vector<CapturedRecord> matching;
        for (const CapturedRecord& record : records()) {
            if (record.message == message) {
                matching.push_back(record);
            }
        }
        return matching;
    }

    std::optional<CapturedRecord> find(const std::string& message) const
    {
        const auto matching = all(message);
        if (matching.empty()) {
            return std::nullopt;
        }
        return matching.front();
    }

    void clear() { sink().clear(); }

    // Every record as one line, for failure messages.
    std::string dump() const
    {
        std::string text;
        for (const CapturedRecord& record : records()) {
            text += flog::level_to_string(record.level);
            text += " " + record.message;
            for (const auto& [key, value] : record.fields) {
                text += " " + key + "=" + value;
            }
            text += "\n";
        }
        return text;
    }

private:
    class Sink : public flog::output_hook {
    public:
        void write(const flog::record& rec) override
        {
            CapturedRecord captured;
            captured.level = rec.lvl;
            captured.message = rec.messageText();
            for (const flog::field& f : rec.fields) {
                // A key that occurs twice in a record keeps its last value.
                captured.fields[f.key] = f.value;
            }
            // Locked only now, so the copying above does not hold up other threads.
            std::lock_guard<std::mutex> guard(_mutex);
            _records.push_back(std::move(captured));
        }
        std::vector<CapturedRecord> copy() const
        {
            std::lock_guard<std::mutex> guard(_mutex);
            return _records;
        }
        void clear()
        {
            std::lock_guard<std::mutex> guard(_mutex);
            _records.clear();
        }

    private:
        mutable std::mutex _mutex;
        std::vector<CapturedRecord> _records;
    };

    // Added to the logger once per process; the logger owns it from then on.
    static Sink& sink()
    {
        // A local static is initialised once even when several threads arrive together. The raw
        // pointer is taken before the move and stays valid as long as the logger keeps the hook.
        static Sink* instance = [] {
            auto hook = std::make_unique<Sink>();
            Sink* raw = hook.get();
            flog::global_logger.add_hook(std::move(hook));
            return raw;
        }();
        return *instance;
    }
};

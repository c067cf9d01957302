#pragma once

// Collects the records of the process-wide logger so that tests can check messages and fields.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/flog.h"

struct CapturedRecord {
    flog::level lvl;
    std::string message;
    std::vector<flog::field> fields;

    std::string fieldValue(const std::string& key) const
    {
        for (const flog::field& field : fields) {
            if (field.key == key)
                return field.value;
        }
        return "<missing>";
    }
};

class LogCapture : public flog::output_hook {
public:
    // The one capture, added to the global logger (at debug level) on first use.
    static LogCapture& instance()
    {
        static LogCapture* capture = [] {
            auto hook = std::make_unique<LogCapture>();
            LogCapture* raw = hook.get();
            flog::global_logger.add_hook(std::move(hook));
            flog::global_logger.set_level(flog::debug_level);
            return raw;
        }();
        return *capture;
    }

    void write(const flog::record& rec) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _records.push_back({ rec.lvl, rec.messageText(), rec.fields });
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

    // The records with this exact message.
    std::vector<CapturedRecord> withMessage(const std::string& message) const
    {
        std::vector<CapturedRecord> found;
        for (const CapturedRecord& record : records()) {
            if (record.message == message)
                found.push_back(record);
        }
        return found;
    }

    // Messages at warning level and above, in order.
    std::vector<std::string> problems() const
    {
        std::vector<std::string> found;
        for (const CapturedRecord& record : records()) {
            if (record.lvl >= flog::warning_level)
                found.push_back(record.message);
        }
        return found;
    }

private:
    mutable std::mutex _mutex;
    std::vector<CapturedRecord> _records;
};

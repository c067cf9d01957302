#pragma once

// Captures the records that reach the global logger, for tests that check what was logged.

#include <mutex>
#include <string>
#include <vector>

#include "core/flog.h"

namespace shelltest {

struct CapturedRecord {
    flog::level level = flog::info_level;
    std::string message;
    std::vector<flog::field> fields;

    // The value of the n-th field called `key` (0: the first); empty when there is none.
    std::string field(const std::string& key, int n = 0) const
    {
        for (const flog::field& f : fields) {
            if (f.key == key && n-- == 0)
                return f.value;
        }
        return {};
    }
    bool hasField(const std::string& key) const
    {
        for (const flog::field& f : fields) {
            if (f.key == key)
                return true;
        }
        return false;
    }
};

class LogCapture {
public:
    // Starts capturing every record, debug included. Hooks stay with the logger for the rest of
    // the process, so one capture serves the whole test program.
    static LogCapture& instance()
    {
        static LogCapture* capture = [] {
            auto* created = new LogCapture;
            flog::global_logger.set_level(flog::debug_level);
            flog::global_logger.add_hook(std::make_unique<Hook>(created));
            return created;
        }();
        return *capture;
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

    // Every record with this message, in the order written.
    std::vector<CapturedRecord> withMessage(const std::string& message) const
    {
        std::vector<CapturedRecord> found;
        for (const CapturedRecord& record : records()) {
            if (record.message == message)
                found.push_back(record);
        }
        return found;
    }

    // The messages of all records, in the order written.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> found;
        for (const CapturedRecord& record : records())
            found.push_back(record.message);
        return found;
    }

private:
    class Hook : public flog::output_hook {
    public:
        explicit Hook(LogCapture* owner)
            : _owner(owner)
        {
        }
        void write(const flog::record& rec) override
        {
            CapturedRecord copy;
            copy.level = rec.lvl;
            copy.message = rec.messageText();
            copy.fields = rec.fields;
            std::lock_guard<std::mutex> lock(_owner->_mutex);
            _owner->_records.push_back(std::move(copy));
        }

    private:
        LogCapture* _owner;
    };

    mutable std::mutex _mutex;
    std::vector<CapturedRecord> _records;
};

} // namespace shelltest

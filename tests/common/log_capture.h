#pragma once

// Collects the records written to the process-wide logger (debug level included), so that tests
// can check the messages, levels and fields that were logged.
//     LogCapture& logs = LogCapture::instance();
//     logs.clear();
//     ... code under test ...
//     const auto records = logs.withMessage("certificate pinning check failed");
//     ASSERT_EQ(records.size(), 1u);
//     EXPECT_EQ(records[0].field("cn_list"), "[localhost]");

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/flog.h"

struct CapturedRecord {
    flog::level level = flog::info_level;
    std::string message;
    std::vector<flog::field> fields; // in the order written, repeated keys included

    // The value of the n-th field called `key` (0: the first); "<missing>" when there is none.
    std::string field(const std::string& key, int n = 0) const
    {
        const flog::field* found = find(key, n);
        return found ? found->value : std::string("<missing>");
    }

    // Whether the record has an n-th field called `key` (0: the first).
    bool hasField(const std::string& key, int n = 0) const { return find(key, n) != nullptr; }

private:
    const flog::field* find(const std::string& key, int n) const
    {
        for (const flog::field& f : fields) {
            if (f.key == key && n-- == 0) {
                return &f;
            }
        }
        return nullptr;
    }
};

class LogCapture {
public:
    // The one capture of the process. Created on first use: it sets the global logger to debug
    // level and adds its hook, which the logger keeps for the rest of the process.
    static LogCapture& instance()
    {
        static LogCapture* capture = [] {
            auto* created = new LogCapture;
            flog::global_logger.add_hook(std::make_unique<Hook>(created));
            flog::global_logger.set_level(flog::debug_level);
            return created;
        }();
        return *capture;
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void clear()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _records.clear();
    }

    // Every record since the last clear, in the order written.
    std::vector<CapturedRecord> records() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _records;
    }

    // The records with exactly this message, in the order written.
    std::vector<CapturedRecord> withMessage(const std::string& message) const
    {
        std::vector<CapturedRecord> found;
        for (const CapturedRecord& record : records()) {
            if (record.message == message) {
                found.push_back(record);
            }
        }
        return found;
    }

    // The first record with exactly this message, if there is one.
    std::optional<CapturedRecord> find(const std::string& message) const
    {
        for (const CapturedRecord& record : records()) {
            if (record.message == message) {
                return record;
            }
        }
        return std::nullopt;
    }

    // The messages of all records, in the order written.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> found;
        for (const CapturedRecord& record : records()) {
            found.push_back(record.message);
        }
        return found;
    }

    // The messages of the records at warning level and above, in the order written.
    std::vector<std::string> problems() const
    {
        std::vector<std::string> found;
        for (const CapturedRecord& record : records()) {
            if (record.level >= flog::warning_level) {
                found.push_back(record.message);
            }
        }
        return found;
    }

    // Whether any record carries `text` in its message or in a field's value.
    bool mentions(const std::string& text) const
    {
        for (const CapturedRecord& record : records()) {
            if (record.message.find(text) != std::string::npos) {
                return true;
            }
            for (const flog::field& f : record.fields) {
                if (f.value.find(text) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    }

    // Every record as one line ("LEVEL message key=value ..."), for failure messages.
    std::string dump() const
    {
        std::string text;
        for (const CapturedRecord& record : records()) {
            text += flog::level_to_string(record.level);
            text += " " + record.message;
            for (const flog::field& f : record.fields) {
                text += " " + f.key + "=" + f.value;
            }
            text += "\n";
        }
        return text;
    }

private:
    LogCapture() = default;

    class Hook : public flog::output_hook {
    public:
        explicit Hook(LogCapture* owner)
            : _owner(owner)
        {
        }

        void write(const flog::record& rec) override
        {
            CapturedRecord captured;
            captured.level = rec.lvl;
            captured.message = rec.messageText();
            captured.fields = rec.fields;
            std::lock_guard<std::mutex> lock(_owner->_mutex);
            _owner->_records.push_back(std::move(captured));
        }

    private:
        LogCapture* _owner;
    };

    mutable std::mutex _mutex;
    std::vector<CapturedRecord> _records;
};

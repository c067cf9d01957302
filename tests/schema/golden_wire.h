#pragma once

// Golden wire cases: a message built by the test, the bytes it must encode to, and the check that
// the bytes parse back to the same message.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include "schema_test_util.h"

namespace schematest {

struct GoldenCase {
    std::string name;
    std::function<std::unique_ptr<google::protobuf::Message>()> build;
    std::string expected;
};

// A builder for a message of type T, filled by `fill`.
template <typename T>
std::function<std::unique_ptr<google::protobuf::Message>()> make(std::function<void(T&)> fill)
{
    return [fill] {
        auto message = std::make_unique<T>();
        fill(*message);
        return std::unique_ptr<google::protobuf::Message>(std::move(message));
    };
}

// Serialises each case, compares with its bytes, and parses the bytes back to the same message.
inline void checkGolden(const std::vector<GoldenCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto message = c.build();
        EXPECT_EQ(hex(serialize(*message)), hex(c.expected));
        std::unique_ptr<google::protobuf::Message> parsed(message->New());
        ASSERT_TRUE(parsed->ParseFromString(c.expected));
        EXPECT_EQ(hex(serialize(*parsed)), hex(c.expected));
    }
}

} // namespace schematest

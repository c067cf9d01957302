#pragma once

// Small helpers for comparing encoded messages with hand-written byte strings.

#include <google/protobuf/message.h>

#include "schema_test_util.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace wirebytes {

// "0a 02 08 00" -> the four bytes; spaces are ignored.
inline std::string fromHex(const std::string& hex)
{
    std::string digits;
    for (char c : hex) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            digits.push_back(c);
    }
    if (digits.size() % 2 != 0)
        throw std::invalid_argument("odd number of hex digits: " + hex);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// The bytes as lower-case hex pairs separated by spaces, for readable failures.
inline std::string toHex(const std::string& bytes)
{
    std::string out;
    char pair[4];
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        if (!out.empty())
            out.push_back(' ');
        out += pair;
    }
    return out;
}

// Serialises with a fixed map order so that maps with several entries compare stably.
inline std::string deterministic(const google::protobuf::Message& message)
{
    return schematest::serialize(message);
}

inline std::string hexOf(const google::protobuf::Message& message)
{
    return toHex(deterministic(message));
}

// Normalises a hand-written hex string to the form toHex produces.
inline std::string hex(const std::string& spaced)
{
    return toHex(fromHex(spaced));
}

} // namespace wirebytes

#pragma once

// The relay's own reading and writing of the two media wire formats, written apart from the
// client's so that one misreading of a format cannot pass its own test.
//
// Media service: a varint wire version, then frames: varint header H (bit 0 control, bit 1 a
// substream-bitset varint leads the body, L = H >> 2 body bytes).
// Vandrel: each message is a varint length (at most 3 bytes, at most 2097151) and the message.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mediarelay {

// Largest media frame body the relay accepts or sends.
constexpr std::uint64_t maxMediaBody = 16u * 1024u * 1024u;
constexpr std::uint32_t maxVandrelBody = 2097151;

enum class ParseResult { Complete, Incomplete, Corrupt };

// Appends the base-128 varint of value.
void appendVarint(std::string& out, std::uint64_t value);

// Reads a varint at the front of [data, data + size). Complete: value and used are set.
// Incomplete: the bytes end inside the varint. Corrupt: more than maxBytes bytes.
ParseResult readVarint(const char* data, std::size_t size, int maxBytes, std::uint64_t& value, std::size_t& used);

struct MediaFrame {
    bool control = false;
    std::uint32_t bitset = 1; // 1 when the frame has none or it reads 0
    std::size_t contentOffset = 0; // from the frame start, after header and bitset
    std::size_t contentSize = 0;
    std::size_t totalSize = 0; // header + body
};

// One media frame at the front of the buffer. Corrupt: a header beyond 32 bits, a body above
// maxMediaBody, or a bitset varint that does not end inside the body; error says which.
ParseResult parseMediaFrame(const char* data, std::size_t size, MediaFrame& frame, std::string& error);

// A whole media frame; false when the body would pass maxMediaBody.
bool makeMediaFrame(std::string& out, bool control, std::uint32_t bitset, const std::string& content);

// One vandrel message at the front of the buffer: header and body sizes.
ParseResult parseVandrelFrame(
    const char* data, std::size_t size, std::size_t& headerSize, std::size_t& bodySize, std::string& error);

// A whole vandrel frame; false when the body is above maxVandrelBody.
bool makeVandrelFrame(std::string& out, const std::string& body);

std::string toHex(const std::string& bytes);

} // namespace mediarelay

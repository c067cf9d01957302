/*
 * Reads and writes the two wire framings on plain byte buffers, keeping no state between calls.
 * The parsers look at the front of the buffer and report sizes and offsets; the caller keeps the
 * bytes, tries again with more of them on Incomplete, and steps over the frame after Complete.
 * Both directions rest on the same varint pair. The frame builders check the body size before
 * touching the output, so a refused body leaves it unchanged.
 */
#include "relay_framing.h"

namespace mediarelay {

// Seven bits per byte, lowest group first, with the top bit set while more follow: 300 becomes AC
// 02. Zero still writes one byte.
void appendVarint(std::string& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// used changes only on Complete, while value may hold a partial number after the other results.
ParseResult readVarint(const char* data, std::size_t size, int maxBytes, std::uint64_t& value, std::size_t& used)
{
    value = 0;
    for (int i = 0; i < maxBytes; ++i) {
        if (static_cast<std::size_t>(i) >= size) {
            return ParseResult::Incomplete;
        }
        const auto byte = static_cast<unsigned char>(data[i]);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) {
            used = static_cast<std::size_t>(i) + 1;
            return ParseResult::Complete;
        }
    }
    return ParseResult::Corrupt;
}

ParseResult parseMediaFrame(const char* data, std::size_t size, MediaFrame& frame, std::string& error)
{
    std::uint64_t header = 0;
    std::size_t headerSize = 0;
    const ParseResult r = readVarint(data, size, 5, header, headerSize);
    if (r == ParseResult::Incomplete) {
        return r;
    }
    // Five bytes carry 35 bits, so a varint that ends properly can still pass 32 bits.
    if (r == ParseResult::Corrupt || header > 0xFFFFFFFFu) {
        error = "frame header is not a 32-bit varint";
        return ParseResult::Corrupt;
    }
    const std::uint64_t body = header >> 2;
    // Checked before waiting for the body, so an oversized frame is rejected on its header alone.
    if (body > maxMediaBody) {
        error = "frame body above 16 MiB";
        return ParseResult::Corrupt;
    }
    if (size - headerSize < body) {
        return ParseResult::Incomplete;
    }
    frame = MediaFrame();
    frame.control = (header & 1) != 0;
    frame.totalSize = headerSize + static_cast<std::size_t>(body);
    std::size_t bitsetSize = 0;
    if (header & 2) {
        std::uint64_t bitset = 0;
        // The whole body is present here, so an Incomplete varint has run past the body and more
        // input cannot help.
        if (readVarint(data + headerSize, static_cast<std::size_t>(body), 5, bitset, bitsetSize) != ParseResult::Complete
            || bitset > 0xFFFFFFFFu) {
            error = "substream bitset does not end inside the frame";
            return ParseResult::Corrupt;
        }
        frame.bitset = bitset == 0 ? 1 : static_cast<std::uint32_t>(bitset);
    }
    frame.contentOffset = headerSize + bitsetSize;
    frame.contentSize = static_cast<std::size_t>(body) - bitsetSize;
    return ParseResult::Complete;
}

bool makeMediaFrame(std::string& out, bool control, std::uint32_t bitset, const std::string& content)
{
    std::string bitsetBytes;
    // Bitsets 0 and 1 are left out because the parser reports 1 for a frame without one.
    if (!control && bitset >= 2) {
        appendVarint(bitsetBytes, bitset);
    }
    const std::uint64_t body = content.size() + bitsetBytes.size();
    if (body > maxMediaBody) {
        return false;
    }
    out.clear();
    // Ten content bytes with bitset 2 make an 11-byte body and the header 11 << 2 | 2 = 46.
    appendVarint(out, (body << 2) | (control ? 1u : 0u) | (bitsetBytes.empty() ? 0u : 2u));
    out += bitsetBytes;
    out += content;
    return true;
}

ParseResult parseVandrelFrame(
    const char* data, std::size_t size, std::size_t& headerSize, std::size_t& bodySize, std::string& error)
{
    std::uint64_t length = 0;
    const ParseResult r = readVarint(data, size, 3, length, headerSize);
    if (r == ParseResult::Incomplete) {
        return r;
    }
    if (r == ParseResult::Corrupt) {
        error = "message header is corrupt";
        return r;
    }
    if (length > maxVandrelBody) {
        error = "message too large";
        return ParseResult::Corrupt;
    }
    if (size - headerSize < length) {
        return ParseResult::Incomplete;
    }
    bodySize = static_cast<std::size_t>(length);
    return ParseResult::Complete;
}

bool makeVandrelFrame(std::string& out, const std::string& body)
{
    if (body.size() > maxVandrelBody) {
        return false;
    }
    out.clear();
    appendVarint(out, body.size());
    out += body;
    return true;
}

std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A negative char would index outside digits.
        const auto b = static_cast<unsigned char>(c);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

} // namespace mediarelay

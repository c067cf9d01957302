/*
 * Views elements that it does not own: copying a span copies the pointer and the length, and the
 * storage must outlive each copy. Indices and subspan ranges must stay within size(), which the
 * caller ensures.
 */
#pragma once

// A pointer and a length: the blocks the audio code processes in place (C++17 has no std::span).

#include <array>
#include <cstddef>
#include <vector>

namespace audio {

template <typename T> class span {
public:
    span() = default;
    span(T* data, std::size_t size)
        : _data(data)
        , _size(size)
    {
    }
    // Growing the vector can move its elements, which leaves the span pointing at the old storage.
    template <typename U>
    span(std::vector<U>& v)
        : _data(v.data())
        , _size(v.size())
    {
    }
    // A const container gives const pointers, so this compiles only for a span of const elements.
    template <typename U>
    span(const std::vector<U>& v)
        : _data(v.data())
        , _size(v.size())
    {
    }
    template <typename U, std::size_t N>
    span(std::array<U, N>& a)
        : _data(a.data())
        , _size(N)
    {
    }
    template <typename U, std::size_t N>
    span(const std::array<U, N>& a)
        : _data(a.data())
        , _size(N)
    {
    }
    // Lets a span of float pass as a span of const float; the reverse does not compile.
    template <typename U>
    span(const span<U>& other)
        : _data(other.data())
        , _size(other.size())
    {
    }
    T* data() const { return _data; }
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T& operator[](std::size_t i) const { return _data[i]; }
    T* begin() const { return _data; }
    T* end() const { return _data + _size; }
    span subspan(std::size_t offset, std::size_t count) const { return span(_data + offset, count); }

private:
    T* _data = nullptr;
    std::size_t _size = 0;
};

} // namespace audio

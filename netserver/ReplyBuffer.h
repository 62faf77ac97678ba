#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

// A NetInteger's four bytes, in network order.
inline std::array<char, 4> netBytes(std::int32_t value)
{
    const auto bits = std::uint32_t(value);
    return {char(bits >> 24), char(bits >> 16), char(bits >> 8), char(bits)};
}

// The bytes of a reply being written: room is added without being cleared first, and the
// memory stays when the buffer is emptied, for the next reply.
class ReplyBuffer
{
public:
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    std::string_view view() const { return {m_data.get(), m_size}; }

    // Room for `bytes` more bytes at the end, for the caller to fill.
    char *extend(size_t bytes)
    {
        if (m_capacity - m_size < bytes)
            grow(bytes);
        char *at = m_data.get() + m_size;
        m_size += bytes;
        return at;
    }
    // Room for `bytes` in all, made at once.
    void reserve(size_t bytes)
    {
        if (m_capacity < bytes)
            grow(bytes - m_size);
    }
    void writeInteger(std::int32_t value) { std::memcpy(extend(4), netBytes(value).data(), 4); }
    // A NetString: its length, then its bytes.
    void writeText(std::string_view text)
    {
        // One look at the room left for the length and the bytes together: a reply of a whole
        // plate writes 120,000 of them.
        char *at = extend(4 + text.size());
        std::memcpy(at, netBytes(std::int32_t(text.size())).data(), 4);
        if (!text.empty())
            std::memcpy(at + 4, text.data(), text.size());
    }
    // Overwrites bytes written before, from `offset`.
    void overwrite(size_t offset, std::string_view bytes)
    {
        std::memcpy(m_data.get() + offset, bytes.data(), bytes.size());
    }
    void truncate(size_t size) { m_size = std::min(size, m_size); }
    void clear() { m_size = 0; }
    void swap(ReplyBuffer &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    void grow(size_t bytes)
    {
        const size_t capacity = std::max({m_capacity * 2, m_size + bytes, size_t(4096)});
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size > 0)
            std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

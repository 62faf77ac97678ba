#pragma once

#include <cstddef>
#include <string_view>

// Bytes that may hold a password or a pass phrase: whatever memory the buffer lets go of, when
// it grows, drops bytes or goes, is overwritten first, so no copy of a secret stays behind in
// freed memory. Holds the bytes a client sends (every text on the wire is a secret) and the
// secrets the program reads at its start.
class SecretBytes
{
public:
    SecretBytes() = default;
    explicit SecretBytes(std::string_view bytes);
    ~SecretBytes();
    SecretBytes(SecretBytes &&other) noexcept;
    SecretBytes &operator=(SecretBytes &&other) noexcept;
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    const char *data() const { return m_data; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::string_view view() const { return {m_data, m_size}; }

    void append(std::string_view bytes);
    // Appends what the file `fd` gives, until its end or until atMost bytes are held.
    void appendFrom(int fd, size_t atMost);
    // Room for at least `bytes` more bytes after the end, for a read to fill; grown() then
    // takes the ones it wrote.
    char *spare(size_t bytes);
    void grown(size_t bytes) { m_size += bytes; }
    // Overwrites `length` bytes from `at`, which stay in the buffer as zeros.
    void wipe(size_t at, size_t length);
    // Drops the first `bytes`; what is left moves to the front.
    void dropFront(size_t bytes);
    // Overwrites and drops every byte; the memory stays for the next ones.
    void clear();

private:
    void reserve(size_t capacity);
    void release();

    char *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

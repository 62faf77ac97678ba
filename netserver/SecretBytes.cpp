/*
 * Keeps a growable byte buffer in a new[] block that is zeroed before it is freed. reserve copies
 * into a larger block and then lets release wipe the old one. dropFront and clear zero the bytes
 * they give up. spare and grown let a read write straight into the buffer, and appendFrom uses
 * them to read a file descriptor in chunks of at most 4096 bytes.
 */
#include "netserver/SecretBytes.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

SecretBytes::SecretBytes(std::string_view bytes)
{
    append(bytes);
}

SecretBytes::~SecretBytes()
{
    release();
}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
{}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept
{
    if (this != &other) {
        // The bytes held now are wiped before the other buffer's block is taken over.
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void SecretBytes::release()
{
    if (m_data) {
        // Only m_size bytes are zeroed. dropFront and clear zero bytes before lowering m_size, so
        // nothing held earlier lies past it.
        sodium_memzero(m_data, m_size);
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

void SecretBytes::reserve(size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    // For example, a first append of 10 bytes gets 64; needing 65 bytes in a 64-byte block gives
    // 128.
    capacity = std::max({capacity, 2 * m_capacity, size_t(64)});
    char *grownData = new char[capacity];
    if (m_size > 0)
        std::memcpy(grownData, m_data, m_size);
    // release resets m_size, so the size is saved first and restored after.
    const size_t size = m_size;
    release();
    m_data = grownData;
    m_size = size;
    m_capacity = capacity;
}

void SecretBytes::append(std::string_view bytes)
{
    // An empty append returns before spare, so it never allocates.
    if (bytes.empty())
        return;
    std::memcpy(spare(bytes.size()), bytes.data(), bytes.size());
    m_size += bytes.size();
}

void SecretBytes::appendFrom(int fd, size_t atMost)
{
    while (m_size < atMost) {
        // Reads at most 4096 bytes at a time and never past atMost. With atMost of 64 KiB and a
        // big file, that is 16 reads.
        const size_t room = std::min<size_t>(atMost - m_size, 4096);
        // Straight into the buffer: a copy on the stack would outlive the wipe.
        const ssize_t got = ::read(fd, spare(room), room);
        // EINTR is retried. Any other error stops the loop just as end of file does, so the caller
        // cannot tell the two apart.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        m_size += size_t(got);
    }
}

char *SecretBytes::spare(size_t bytes)
{
    reserve(m_size + bytes);
    return m_data + m_size;
}

void SecretBytes::wipe(size_t at, size_t length)
{
    // A start past the end does nothing, and the length is clamped to the bytes held.
    if (at < m_size)
        sodium_memzero(m_data + at, std::min(length, m_size - at));
}

void SecretBytes::dropFront(size_t bytes)
{
    bytes = std::min(bytes, m_size);
    const size_t left = m_size - bytes;
    // The ranges may overlap, so memmove is needed. For size 10, dropping 3 moves bytes 3..9 to
    // 0..6 and then zeros 7..9.
    std::memmove(m_data, m_data + bytes, left);
    // The bytes past the new end are old copies: of those dropped, or of those moved.
    wipe(left, bytes);
    m_size = left;
}

void SecretBytes::clear()
{
    wipe(0, m_size);
    m_size = 0;
}

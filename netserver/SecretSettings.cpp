#include "netserver/SecretSettings.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr std::array<const char *, 2> secretNames = {"VASTEL_SERVER_PASSWORD",
                                                     "VASTEL_DEMO_PASSPHRASE"};
// Names the memory file in the environment of the new start; holds no secret.
constexpr std::string_view handOverName = "VASTEL_SECRET_SETTINGS_FD";

bool isEntryOf(const char *entry, std::string_view name)
{
    return std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=';
}

bool writeAll(int fd, const char *bytes, size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        size -= size_t(done);
    }
    return true;
}

// Each value as four bytes of length, then its bytes.
bool writeValue(int fd, const SecretBytes &value)
{
    const auto size = std::uint32_t(value.size());
    return writeAll(fd, reinterpret_cast<const char *>(&size), sizeof size) &&
           writeAll(fd, value.data(), value.size());
}

bool readValue(const SecretBytes &from, size_t &at, SecretBytes &value)
{
    std::uint32_t size = 0;
    if (from.size() - at < sizeof size)
        return false;
    std::memcpy(&size, from.data() + at, sizeof size);
    at += sizeof size;
    if (from.size() - at < size)
        return false;
    value = SecretBytes(std::string_view(from.data() + at, size));
    at += size;
    return true;
}

// The new start: reads the values the first one handed over, and empties the memory file.
SecretSettings takeHandedOver(std::string_view fdText)
{
    SecretSettings settings;
    int fd = -1;
    const auto [end, error] = std::from_chars(fdText.data(), fdText.data() + fdText.size(), fd);
    // Only a memory file: a number that names another file, set by hand, is no hand-over.
    if (error != std::errc() || end != fdText.data() + fdText.size() || fd < 0 ||
        ::fcntl(fd, F_GET_SEALS) < 0)
        return settings;
    SecretBytes bytes;
    bytes.appendFrom(fd, 1 << 20); // far more than the environment can hold
    [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
    ::close(fd);
    size_t at = 0;
    if (!readValue(bytes, at, settings.password) || !readValue(bytes, at, settings.demoPassPhrase))
        return {};
    return settings;
}

// Starts the program again with `settings` handed over and without the secret entries in its
// environment; returns only when that fails.
void startAgainWithout(char **argv, const SecretSettings &settings)
{
    const int fd = ::memfd_create("netserver-settings", 0); // left open across the start
    if (fd < 0)
        return;
    if (!writeValue(fd, settings.password) || !writeValue(fd, settings.demoPassPhrase) ||
        ::lseek(fd, 0, SEEK_SET) != 0) {
        [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
        ::close(fd);
        return;
    }
    std::vector<char *> environment;
    for (char **entry = environ; *entry; ++entry) {
        bool secret = isEntryOf(*entry, handOverName);
        for (const char *name : secretNames)
            secret = secret || isEntryOf(*entry, name);
        if (!secret)
            environment.push_back(*entry);
    }
    std::string handOver = std::string(handOverName) + '=' + std::to_string(fd);
    environment.push_back(handOver.data());
    environment.push_back(nullptr);
    ::execve("/proc/self/exe", argv, environment.data());
    [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
    ::close(fd);
}

} // namespace

SecretSettings takeSecretSettings(char **argv)
{
    if (const char *handOver = std::getenv(std::string(handOverName).c_str())) {
        SecretSettings settings = takeHandedOver(handOver);
        ::unsetenv(std::string(handOverName).c_str());
        return settings;
    }
    SecretSettings settings;
    bool set = false;
    for (const char *name : secretNames) {
        const char *value = std::getenv(name);
        if (!value)
            continue;
        set = true;
        (name == secretNames[0] ? settings.password : settings.demoPassPhrase) = SecretBytes(value);
    }
    if (!set)
        return settings;
    startAgainWithout(argv, settings);
    // Still here: the entries are overwritten in place, name and value, and dropped.
    for (const char *name : secretNames) {
        char *entry = nullptr;
        for (char **at = environ; *at && !entry; ++at)
            entry = isEntryOf(*at, name) ? *at : nullptr;
        ::unsetenv(name);
        if (entry)
            sodium_memzero(entry, std::strlen(entry));
    }
    return settings;
}

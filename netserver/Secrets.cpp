/*
 * Hashes secrets with Argon2id through libsodium into a self-describing text, and checks a secret
 * against such a text. hash draws a random salt, derives a key under the chosen limits, and joins
 * the prefix, the limits, the salt and the key. check splits a stored text back apart, validates
 * every field, derives again with the stored salt and limits, and compares in constant time. Both
 * paths derive through derive, which holds one of the process-wide hash slots for its whole run.
 * initialise must have succeeded before either is called.
 */
#include "netserver/Secrets.h"

#include <sodium.h>

#include <charconv>
#include <semaphore>
#include <stdexcept>
#include <vector>

namespace Secrets {

namespace {

// check rejects any stored text that does not begin with this, before parsing anything else.
constexpr std::string_view prefix = "$vastel-argon2id$";
// check also requires the decoded stored key to be exactly this long.
constexpr size_t keyBytes = 32;

// Each Argon2id run with the interactive limits takes 64 MiB; bound how many run at once.
std::counting_semaphore<4> hashSlots{4};

// The slot is released in the destructor, so a derivation that fails or returns early still frees
// it; copying is deleted so one acquire can never be released twice.
struct SlotGuard
{
    SlotGuard() { hashSlots.acquire(); }
    ~SlotGuard() { hashSlots.release(); }
    SlotGuard(const SlotGuard &) = delete;
    SlotGuard &operator=(const SlotGuard &) = delete;
};

// sodium_base64_encoded_len counts the terminating zero, so the buffer is one longer than the
// text: 16 bytes take 25, and the result is cut back to 24 characters.
std::string toBase64(const unsigned char *bytes, size_t size)
{
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1); // the terminating zero
    return out;
}

// True only when the whole text decodes and fills exactly `size` bytes; a shorter text fails on
// `written`, and a longer one fails inside libsodium for lack of room.
bool fromBase64(std::string_view text, unsigned char *bytes, size_t size)
{
    size_t written = 0;
    return sodium_base642bin(bytes, size, text.data(), text.size(), nullptr, &written, nullptr,
                             sodium_base64_VARIANT_ORIGINAL) == 0 &&
           written == size;
}

// Blocks until a hash slot is free; false when crypto_pwhash fails, for example when it cannot get
// the memory that memlimit asks for.
bool derive(unsigned char *key,
            std::string_view secret,
            const unsigned char *salt,
            unsigned long long opslimit,
            size_t memlimit)
{
    SlotGuard slot;
    // An empty secret may come without any memory behind it; libsodium wants a pointer.
    const char *bytes = secret.empty() ? "" : secret.data();
    return crypto_pwhash(key, keyBytes, bytes, secret.size(), salt, opslimit, memlimit,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// The whole text must be one number in range: "12x" fails on `end`, an empty text fails, and a
// value too large for Number fails with result_out_of_range.
template <typename Number> bool readNumber(std::string_view text, Number &value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

bool initialise()
{
    // sodium_init returns 1 when libsodium is already initialised, so calling this again still
    // gives true.
    return sodium_init() >= 0;
}

std::string hash(std::string_view secret, HashCost cost)
{
    // The limits are written into the text, so check repeats them exactly whatever cost is used
    // later.
    const unsigned long long opslimit = cost == HashCost::Interactive
                                            ? crypto_pwhash_OPSLIMIT_INTERACTIVE
                                            : crypto_pwhash_OPSLIMIT_MIN;
    const size_t memlimit = cost == HashCost::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE
                                                          : crypto_pwhash_MEMLIMIT_MIN;
    unsigned char salt[crypto_pwhash_SALTBYTES];
    // A fresh salt each call: hashing the same secret twice gives two different texts.
    randombytes_buf(salt, sizeof salt);
    unsigned char key[keyBytes];
    if (!derive(key, secret, salt, opslimit, memlimit))
        throw std::runtime_error("hashing a secret failed");
    std::string out = std::string(prefix) + std::to_string(opslimit) + '$' +
                      std::to_string(memlimit) + '$' + toBase64(salt, sizeof salt) + '$' +
                      toBase64(key, sizeof key);
    // Only the local copy is wiped; the key stays in the returned text in base64.
    sodium_memzero(key, sizeof key);
    return out;
}

CheckResult check(std::string_view secret, std::string_view stored)
{
    if (!stored.starts_with(prefix))
        return CheckResult::Failed;
    std::vector<std::string_view> parts;
    std::string_view rest = stored.substr(prefix.size());
    // Splits on every '$' after the prefix; a well-formed text gives four fields, and an extra '$'
    // gives more, which is rejected below.
    for (size_t at = rest.find('$'); at != std::string_view::npos; at = rest.find('$')) {
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    parts.push_back(rest);
    unsigned long long opslimit = 0;
    size_t memlimit = 0;
    unsigned char salt[crypto_pwhash_SALTBYTES];
    unsigned char expected[keyBytes];
    // Limits below libsodium's minimums are refused before any hashing is attempted.
    if (parts.size() != 4 || !readNumber(parts[0], opslimit) || !readNumber(parts[1], memlimit) ||
        opslimit < crypto_pwhash_OPSLIMIT_MIN || memlimit < crypto_pwhash_MEMLIMIT_MIN ||
        !fromBase64(parts[2], salt, sizeof salt) ||
        !fromBase64(parts[3], expected, sizeof expected))
        return CheckResult::Failed;
    unsigned char key[keyBytes];
    // Failed rather than Mismatch, so a caller can tell a broken derivation from a wrong secret.
    if (!derive(key, secret, salt, opslimit, memlimit))
        return CheckResult::Failed;
    // sodium_memcmp takes the same time wherever the bytes differ.
    const bool same = sodium_memcmp(key, expected, keyBytes) == 0;
    sodium_memzero(key, sizeof key);
    return same ? CheckResult::Match : CheckResult::Mismatch;
}

} // namespace Secrets

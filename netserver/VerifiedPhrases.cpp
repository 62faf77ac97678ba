/*
 * Each entry is a 32-byte keyed BLAKE2b tag over the stored hash and the phrase, stored under the
 * experiment ID. remember stores a fresh tag and contains recomputes the tag and compares it with
 * the stored one, so nothing held can be turned back into a phrase. The key is never written out,
 * so a tag only ever matches one made in the same process.
 */
#include "netserver/VerifiedPhrases.h"

#include <sodium.h>

#include <cstdint>

namespace {

// Drawn once per process, after libsodium has started.
const unsigned char *processKey()
{
    // A function-local static: the lambda runs on the first call only and concurrent first calls
    // wait for it, so every tag in the process uses one key.
    static const auto key = [] {
        std::array<unsigned char, crypto_generichash_KEYBYTES> bytes;
        randombytes_buf(bytes.data(), bytes.size());
        return bytes;
    }();
    return key.data();
}

void addPart(crypto_generichash_state &state, std::string_view part)
{
    // Each part with its length, so no two pairs of texts give the same input.
    const std::uint64_t size = part.size();
    // The length goes in as 8 raw bytes in host order, which is enough since tags never leave the
    // process: ("ab", "c") feeds 2,ab,1,c and ("a", "bc") feeds 1,a,2,bc.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(&size), sizeof size);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(part.data()),
                              part.size());
}

} // namespace

VerifiedPhrases::Tag VerifiedPhrases::tagOf(std::string_view storedHash,
                                            std::string_view passPhrase)
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, processKey(), crypto_generichash_KEYBYTES, sizeof(Tag));
    addPart(state, storedHash);
    addPart(state, passPhrase);
    Tag tag;
    crypto_generichash_final(&state, tag.data(), tag.size());
    // The state holds the key and the absorbed phrase, so it is wiped before it goes out of scope.
    sodium_memzero(&state, sizeof state);
    return tag;
}

bool VerifiedPhrases::contains(const std::string &experimentId,
                               std::string_view storedHash,
                               std::string_view passPhrase) const
{
    // An unknown experiment is rejected before any hashing.
    const auto found = m_tags.find(experimentId);
    if (found == m_tags.end())
        return false;
    const Tag tag = tagOf(storedHash, passPhrase);
    return sodium_memcmp(tag.data(), found->second.data(), tag.size()) == 0;
}

void VerifiedPhrases::remember(const std::string &experimentId,
                               std::string_view storedHash,
                               std::string_view passPhrase)
{
    // With 64 experiments held, a 65th distinct one empties the map, which then holds only the new
    // entry; an experiment already present just has its tag replaced.
    if (m_tags.size() >= maxExperiments && !m_tags.contains(experimentId))
        m_tags.clear();
    m_tags[experimentId] = tagOf(storedHash, passPhrase);
}

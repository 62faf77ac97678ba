#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

// The pass phrases one connection has already proved, per experiment, so that its repeated
// requests skip the slow hash. Holds no phrase: only a hash of the phrase and of the stored
// hash it matched, keyed with a random key of this process, so a phrase changed in the
// database is checked in full again.
class VerifiedPhrases
{
public:
    // Whether `passPhrase` was proved for `experimentId` while its stored hash was
    // `storedHash`; compared in constant time.
    bool contains(const std::string &experimentId,
                  std::string_view storedHash,
                  std::string_view passPhrase) const;
    void remember(const std::string &experimentId,
                  std::string_view storedHash,
                  std::string_view passPhrase);

private:
    using Tag = std::array<unsigned char, 32>;
    static Tag tagOf(std::string_view storedHash, std::string_view passPhrase);

    // A connection opens a handful of experiments; the bound keeps a client that names
    // thousands from growing this without end.
    static constexpr size_t maxExperiments = 64;
    std::unordered_map<std::string, Tag> m_tags;
};

#pragma once

#include <functional>
#include <string>
#include <string_view>

// Salted, slow hashes of the server password and the experiments' pass phrases (Argon2id
// through libsodium), and their constant-time check. A stored hash is one text:
// "$vastel-argon2id$<opslimit>$<memlimit>$<salt>$<key>", salt and key in base64.
namespace Secrets {

enum class HashCost {
    Interactive, // libsodium's interactive limits, for real use
    Minimum,     // the smallest limits libsodium allows; for test suites only
};

enum class CheckResult { Match, Mismatch, Failed };

// Must run once before any other call; false when libsodium cannot start.
bool initialise();

// Throws std::runtime_error when hashing fails (for example, out of memory).
std::string hash(std::string_view secret, HashCost cost);

// Match or Mismatch; Failed when the stored text is malformed or hashing itself failed.
// At most a few checks run at the same time, so many logons at once cannot exhaust memory.
CheckResult check(std::string_view secret, std::string_view stored);

// A check of a secret against its stored hash, as the caller wants it run: the server runs
// each in a hash slot of its own.
using Checker = std::function<CheckResult(std::string_view secret, std::string_view stored)>;

} // namespace Secrets

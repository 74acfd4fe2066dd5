/*
 * Keeps passwords as PBKDF2-HMAC-SHA256 text "scheme$iterations$salt$hash", the last two in hex,
 * and checks candidates against it. A password set through hashedWhenUsed() stays as plain text
 * until encoded() is first asked for, so the hashing cost is paid only when the stored form is
 * needed. tokenDigest() gives the SHA-256 of a session token in hex.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/sandbox/lib/CourierBook.h"

namespace sandbox {
namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr int kIterations = 10000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

// Two lower-case hex digits per byte; pair holds the two digits and the terminator.
std::string hex(const unsigned char* bytes, std::size_t n) {
    std::string out;
    char pair[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        out += pair;
    }
    return out;
}

// strtol would accept a sign in front, as in "-f", so the first character must be a hex digit;
// *end catches a bad second one. Empty or odd-length text is refused.
bool unhex(const std::string& text, std::vector<unsigned char>& out) {
    if (text.empty() || text.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long byte = std::strtol(pair.c_str(), &end, 16);
        if (*end || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return false;
        out.push_back(static_cast<unsigned char>(byte));
    }
    return true;
}

std::vector<unsigned char> derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> hash(kHashBytes);
    if (!PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(hash.size()),
                           hash.data()))
        throw std::runtime_error("password hashing failed");
    return hash;
}

struct Parts {
    int iterations = 0;
    std::vector<unsigned char> salt, hash;
};

// Iterations must lie in 1 to 10,000,000, which keeps the cast to int and the hashing time
// bounded. The hash must be exactly 32 bytes, so the compare in matches() reads equal sizes.
std::optional<Parts> split(const std::string& encoded) {
    const auto a = encoded.find('$'), b = encoded.find('$', a + 1), c = encoded.find('$', b + 1);
    if (a == std::string::npos || b == std::string::npos || c == std::string::npos) return std::nullopt;
    if (encoded.substr(0, a) != kScheme) return std::nullopt;
    Parts parts;
    char* end = nullptr;
    const std::string count = encoded.substr(a + 1, b - a - 1);
    const long iterations = std::strtol(count.c_str(), &end, 10);
    if (count.empty() || *end || iterations < 1 || iterations > 10'000'000) return std::nullopt;
    parts.iterations = static_cast<int>(iterations);
    if (!unhex(encoded.substr(b + 1, c - b - 1), parts.salt) || !unhex(encoded.substr(c + 1), parts.hash) ||
        parts.hash.size() != kHashBytes)
        return std::nullopt;
    return parts;
}

std::string encode(const std::string& password) {
    std::vector<unsigned char> salt(kSaltBytes);
    // A fresh 16-byte salt on every call, so the same password encodes differently each time.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) throw std::runtime_error("no random salt");
    const auto hash = derive(password, salt, kIterations);
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + hex(salt.data(), salt.size()) + "$" +
           hex(hash.data(), hash.size());
}

}  // namespace

StoredPassword& StoredPassword::operator=(const std::string& password) {
    encoded_ = encode(password);
    pending_.reset();
    return *this;
}

StoredPassword StoredPassword::hashedWhenUsed(const std::string& password) {
    StoredPassword stored;
    stored.pending_ = password;
    return stored;
}

// Runs in const methods, so the first encoded() turns a pending password into its hash and drops
// the plain text.
void StoredPassword::hashPending() const {
    if (!pending_) return;
    encoded_ = encode(*pending_);
    pending_.reset();
}

const std::string& StoredPassword::encoded() const {
    hashPending();
    return encoded_;
}

bool StoredPassword::matches(const std::string& password) const {
    // While pending, the plain texts are compared in constant time once their lengths agree.
    if (pending_)
        return pending_->size() == password.size() &&
               CRYPTO_memcmp(pending_->data(), password.data(), password.size()) == 0;
    const auto parts = split(encoded_);
    // A stored form that cannot be split never matches.
    if (!parts) return false;
    const auto hash = derive(password, parts->salt, parts->iterations);
    return CRYPTO_memcmp(hash.data(), parts->hash.data(), hash.size()) == 0;
}

// Only text that split() reads is taken, so matches() can always read a stored value made here.
std::optional<StoredPassword> StoredPassword::fromEncoded(const std::string& text) {
    if (!split(text)) return std::nullopt;
    StoredPassword stored;
    stored.encoded_ = text;
    return stored;
}

// The digest is SHA-256, so the hex text is 64 characters.
std::string tokenDigest(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr))
        throw std::runtime_error("token digest failed");
    return hex(digest, size);
}

}  // namespace sandbox

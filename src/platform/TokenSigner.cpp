/*
 * Computes SHA-256 and HMAC-SHA-256 and builds signed text tokens on them. Sign and Verify both
 * run the HMAC over "purpose:subject", but the token carries only the subject and the signature,
 * so the checking side must name the purpose itself. Digest and Hmac work on raw bytes, and Hex
 * turns the result into text for the public methods. A token is checked by computing its signature
 * again, with no list of issued tokens, so changing the key makes the earlier ones fail.
 */
#include "platform/TokenSigner.h"

#include <array>
#include <cstdint>
#include <random>

namespace Platform {
namespace {

// One word for each of the 64 rounds in Digest. Changing any of them changes the digests, and with
// them every signature.
constexpr std::array<std::uint32_t, 64> ROUND_CONSTANTS = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Rotates right; n must lie between 1 and 31, because a shift by 32 bits is undefined for this
// type. The calls here use 2 to 25.
std::uint32_t Rotate(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

std::string Digest(std::string_view data) {
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string message(data);
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    message.push_back(static_cast<char>(0x80));
    // Padding leaves 8 bytes for the length at the end of a 64-byte block. A 3-byte text gets the
    // 0x80 byte and 52 zeros to reach 56; a 56-byte text is already at 57 and runs on to 120, so
    // it takes two blocks.
    while (message.size() % 64 != 56) {
        message.push_back('\0');
    }
    // The length is counted in bits, without the padding, and is written highest byte first.
    for (int shift = 56; shift >= 0; shift -= 8) {
        message.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::array<std::uint32_t, 64> w{};
        for (int i = 0; i < 16; ++i) {
            for (int b = 0; b < 4; ++b) {
                // Bytes join highest first: 61 62 63 80 becomes 0x61626380. The cast to unsigned
                // char keeps a byte of 0x80 or more from being sign-extended over the bytes
                // already in the word.
                w[i] = (w[i] << 8) | static_cast<unsigned char>(message[block + i * 4 + b]);
            }
        }
        // The 16 words of the block are stretched to 64, each from four earlier ones. The
        // additions are meant to wrap at 32 bits, as unsigned arithmetic does.
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<std::uint32_t, 8> v = h;
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s1 = Rotate(v[4], 6) ^ Rotate(v[4], 11) ^ Rotate(v[4], 25);
            const std::uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t t1 = v[7] + s1 + choice + ROUND_CONSTANTS[i] + w[i];
            const std::uint32_t s0 = Rotate(v[0], 2) ^ Rotate(v[0], 13) ^ Rotate(v[0], 22);
            const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const std::uint32_t t2 = s0 + majority;
            // The new array is built in full from the old values before it is assigned, so the
            // shift by one place does not read a value already overwritten.
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (int i = 0; i < 8; ++i) {
            // The block's result is added to the state it started from, and the sum is the start
            // for the next block.
            h[i] += v[i];
        }
    }
    std::string out;
    for (const std::uint32_t word : h) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((word >> shift) & 0xFF));
        }
    }
    return out;
}

std::string Hex(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (const char byte : bytes) {
        // Without the cast a negative char would give a negative index. 0xAF becomes "af".
        const auto value = static_cast<unsigned char>(byte);
        out.push_back(DIGITS[value >> 4]);
        out.push_back(DIGITS[value & 0xF]);
    }
    return out;
}

std::string Hmac(std::string_view key, std::string_view message) {
    constexpr std::size_t BLOCK = 64;
    // Keys over 64 bytes are replaced by their 32-byte digest, and shorter results are filled with
    // zeros to 64. A key of exactly 64 bytes is used as it is.
    std::string block = key.size() > BLOCK ? Digest(key) : std::string(key);
    block.resize(BLOCK, '\0');
    std::string inner(BLOCK, '\0');
    std::string outer(BLOCK, '\0');
    for (std::size_t i = 0; i < BLOCK; ++i) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    return Digest(outer + Digest(inner + std::string(message)));
}

// Equal texts, compared in a time that does not depend on where they first differ.
bool SameText(std::string_view a, std::string_view b) {
    // Only a difference in length returns early; texts of equal length are read to the end, with
    // the differing bits gathered by OR.
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

} // namespace

// Eight 32-bit words give 32 bytes, so the key is 64 hex characters long. That is just the block
// size in Hmac, which then neither hashes nor pads it.
std::string TokenSigner::NewKey() {
    std::random_device source; // the system's random source, never a seeded generator
    std::string bytes;
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t word = source();
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((word >> shift) & 0xFF));
        }
    }
    return Hex(bytes);
}

std::string TokenSigner::Sha256Hex(std::string_view data) {
    return Hex(Digest(data));
}

std::string TokenSigner::HmacSha256Hex(std::string_view secret, std::string_view message) {
    return Hex(Hmac(secret, message));
}

std::string TokenSigner::Sign(std::string_view purpose, std::string_view subject) const {
    return std::string(subject) + "." + HmacSha256Hex(key, std::string(purpose) + ":" + std::string(subject));
}

std::optional<std::string> TokenSigner::Verify(std::string_view purpose, std::string_view token) const {
    // The last dot is the separator, since a hex signature has none: in "a.b.<signature>" the
    // subject is "a.b". A token with no dot or with an empty subject is refused.
    const std::size_t dot = token.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string_view subject = token.substr(0, dot);
    const std::string expected = HmacSha256Hex(key, std::string(purpose) + ":" + std::string(subject));
    if (!SameText(expected, token.substr(dot + 1))) {
        return std::nullopt;
    }
    return std::string(subject);
}

} // namespace Platform

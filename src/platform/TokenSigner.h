#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Signs and checks the local cloud's session and identity tokens with a secret key (HMAC-SHA-256), so a copy of
// the game cannot act for an account by naming its id. A token is "<subject>.<hex signature>".
class TokenSigner {
public:
    // Bytes drawn from the system's random source, in hex: a new file's key.
    static std::string NewKey();
    static std::string Sha256Hex(std::string_view data);
    static std::string HmacSha256Hex(std::string_view key, std::string_view message);

    explicit TokenSigner(std::string key) : key(std::move(key)) {}

    // The purpose keeps a session token from being taken as an identity token and back.
    std::string Sign(std::string_view purpose, std::string_view subject) const;
    // The subject of a token this key signed for the purpose; none for any other text.
    std::optional<std::string> Verify(std::string_view purpose, std::string_view token) const;

private:
    std::string key;
};

} // namespace Platform

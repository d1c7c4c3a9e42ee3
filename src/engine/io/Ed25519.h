#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

// Ed25519 signatures (OpenSSL): detached signatures of 64 bytes over a message, keys of 32 bytes.
class Ed25519 {
public:
    static constexpr size_t kKeySize = 32;
    static constexpr size_t kSignatureSize = 64;

    // Whether `signature` is a valid signature of `message` by the holder of `publicKey` (32 bytes).
    static bool Verify(std::string_view publicKey, std::string_view message, std::string_view signature);

    // A private key read from PEM text (as `openssl genpkey -algorithm ed25519` writes it); none (with
    // the reason in `error`) when the text holds no Ed25519 private key.
    struct PrivateKey {
        std::string seed;       // the 32 private bytes
        std::string publicKey;  // the 32 public bytes
    };
    static std::optional<PrivateKey> ReadPrivateKeyPem(std::string_view pem, std::string* error = nullptr);
    // The 64-byte signature of `message`; empty when signing fails.
    static std::string Sign(const PrivateKey& key, std::string_view message);

    // 32 bytes from 64 hexadecimal digits (either case); none for anything else.
    static std::optional<std::string> KeyFromHex(std::string_view hex);
    static std::string ToHex(std::string_view bytes);
};

}  // namespace gh

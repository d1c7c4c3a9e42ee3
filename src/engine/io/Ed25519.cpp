/*
 * Wraps OpenSSL's Ed25519 signing and verification around raw key bytes, with helpers to get such
 * bytes from PEM or hex text. ReadPrivateKeyPem yields the seed that Sign takes and the public key
 * that Verify takes, while KeyFromHex and ToHex convert between bytes and text. OpenSSL objects
 * sit in unique_ptrs with their own free functions, so early returns release them. Failure shows
 * in the return value: false, nullopt or an empty signature.
 */
#include "engine/io/Ed25519.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace gh {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

const auto* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Value of one hex digit in either case, or -1 for another character, which KeyFromHex turns into
// a refusal.
int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool Ed25519::Verify(std::string_view publicKey, std::string_view message, std::string_view signature) {
    // Wrong lengths count as a failed verification, before OpenSSL is called.
    if (publicKey.size() != kKeySize || signature.size() != kSignatureSize) return false;
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(publicKey), publicKey.size()),
            &EVP_PKEY_free);
    Context ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !ctx) return false;
    // Ed25519 hashes the message itself: no digest is named.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means a valid signature; 0 and negative results both count as a refusal.
    const bool ok =
        EVP_DigestVerify(ctx.get(), Bytes(signature), signature.size(), Bytes(message), message.size()) == 1;
    // A rejected signature can leave entries in OpenSSL's per-thread error queue, where a later,
    // unrelated call could take them for its own.
    ERR_clear_error();
    return ok;
}

std::optional<Ed25519::PrivateKey> Ed25519::ReadPrivateKeyPem(std::string_view pem, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<PrivateKey> {
        if (error) *error = why;
        ERR_clear_error();
        return std::nullopt;
    };
    // The BIO reads the caller's text in place, so `pem` must stay alive until the key is parsed.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                  &BIO_free);
    if (!bio) return fail("out of memory");
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (!key) return fail("no private key in the PEM text");
    // A PEM private key can be of another kind, such as RSA, which parses well but has no Ed25519
    // seed.
    if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return fail("the private key is not an Ed25519 key");
    PrivateKey out;
    out.seed.resize(kKeySize);
    out.publicKey.resize(kKeySize);
    // OpenSSL takes the buffer's capacity in these and writes back the length it used.
    size_t seedSize = kKeySize, publicSize = kKeySize;
    if (EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char*>(out.seed.data()),
                                     &seedSize) != 1 ||
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(out.publicKey.data()),
                                    &publicSize) != 1)
        return fail("the key cannot be read");
    return out;
}

// Returns an empty string on failure, so a caller must check for that before using the signature.
std::string Ed25519::Sign(const PrivateKey& key, std::string_view message) {
    Key pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, Bytes(key.seed), key.seed.size()),
             &EVP_PKEY_free);
    Context ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!pkey || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return {};
    std::string signature(kSignatureSize, '\0');
    size_t size = signature.size();
    // Ed25519 is signed in one call over the whole message; OpenSSL has no piecewise update for
    // it.
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, Bytes(message),
                       message.size()) != 1 ||
        size != kSignatureSize)
        return {};
    return signature;
}

std::optional<std::string> Ed25519::KeyFromHex(std::string_view hex) {
    if (hex.size() != 2 * kKeySize) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = Nibble(hex[i]), lo = Nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half: "a7" gives 10 * 16 + 7 = 167.
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

std::string Ed25519::ToHex(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Reading as unsigned char keeps bytes from 128 up positive; a negative value would index
    // outside kHex. Byte 167 gives 10 and 7, so "a7".
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

}  // namespace gh

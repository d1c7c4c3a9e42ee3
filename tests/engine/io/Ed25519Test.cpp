#include "engine/io/Ed25519.h"

#include <gtest/gtest.h>

#include <string>

namespace gh {
namespace {

std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// The first test vector of RFC 8032: an empty message.
const std::string kSeed = FromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
const std::string kPublic = FromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
const std::string kSignature = FromHex(
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0"
    "595bb"
    "e24655141438e7a100b");

TEST(Ed25519, SignsAndVerifiesTheReferenceVector) {
    EXPECT_EQ(Ed25519::Sign({kSeed, kPublic}, ""), kSignature);
    EXPECT_TRUE(Ed25519::Verify(kPublic, "", kSignature));
}

TEST(Ed25519, RefusesWhatWasNotSignedByTheKey) {
    const std::string message = "1.23\nabc a.lua\n";
    const std::string signature = Ed25519::Sign({kSeed, kPublic}, message);
    ASSERT_EQ(signature.size(), Ed25519::kSignatureSize);
    EXPECT_TRUE(Ed25519::Verify(kPublic, message, signature));
    std::string flipped = signature;
    flipped[10] ^= 1;
    std::string otherKey = kPublic;
    otherKey[0] ^= 1;
    EXPECT_FALSE(Ed25519::Verify(kPublic, message + " ", signature));
    EXPECT_FALSE(Ed25519::Verify(kPublic, message, flipped));
    EXPECT_FALSE(Ed25519::Verify(otherKey, message, signature));
    EXPECT_FALSE(Ed25519::Verify(kPublic, message, signature.substr(1)));
    EXPECT_FALSE(Ed25519::Verify("", message, signature));
}

TEST(Ed25519, ReadsPemPrivateKeysAndHexPublicKeys) {
    // The reference key in the PEM form `openssl genpkey -algorithm ed25519` writes.
    const char* pem =
        "-----BEGIN PRIVATE KEY-----\n"
        "MC4CAQAwBQYDK2VwBCIEIJ1hsZ3v/VpguoRK9JLsLMREScVpezJpGXA7rAMcrn9g\n"
        "-----END PRIVATE KEY-----\n";
    std::optional<Ed25519::PrivateKey> key = Ed25519::ReadPrivateKeyPem(pem);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->seed, kSeed);
    EXPECT_EQ(key->publicKey, kPublic);
    std::string why;
    EXPECT_FALSE(Ed25519::ReadPrivateKeyPem("not a key", &why));
    EXPECT_FALSE(why.empty());

    EXPECT_EQ(Ed25519::ToHex(kPublic), "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    EXPECT_EQ(Ed25519::KeyFromHex("D75A980182B10AB7D54BFED3C964073A0EE172F3DAA62325AF021A68F707511A"),
              kPublic);
    EXPECT_FALSE(Ed25519::KeyFromHex("d75a98"));
    EXPECT_FALSE(Ed25519::KeyFromHex(std::string(64, 'g')));
}

}  // namespace
}  // namespace gh

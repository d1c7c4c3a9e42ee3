/*
 * Converts byte vectors to and from two-digit hex text, so tests can write packet bodies and
 * compare received bytes as readable strings.
 */
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace gh::test {

// "0A FF 00": bytes as the tests spell them.
inline std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%02X", bytes[i]);
        if (i) out += ' ';
        out += b;
    }
    return out;
}

inline std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    // Spaces between bytes are optional. A lone last digit is dropped: "0A F" gives just 0A, and
    // an empty text gives no bytes.
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

inline std::shared_ptr<std::vector<uint8_t>> Shared(const std::string& hex) {
    return std::make_shared<std::vector<uint8_t>>(FromHex(hex));
}

}  // namespace gh::test

#pragma once
#include <string>

namespace gh {

// The access token the SDK hands out for the signed-in user: a credential, never logged.
struct TapTapAccessToken {
    std::string kid;
    std::string accessToken;
    std::string tokenType;
    std::string macKey;
    std::string macAlgorithm;

    // One compact JSON object with the members "kid", "accessToken", "tokenType", "macKey" and
    // "macAlgorithm", in this order, all strings (bytes that are not UTF-8 become U+FFFD).
    std::string ToJson() const;
    bool operator==(const TapTapAccessToken&) const = default;
};

}  // namespace gh

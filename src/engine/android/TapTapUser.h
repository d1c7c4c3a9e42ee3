#pragma once
#include <string>

namespace gh {

// A TapTap account signed in through the SDK.
struct TapTapUser {
    std::string objectId;
    std::string nickname;

    // The SDK's text form of the user. It carries no credential, so it may be logged.
    std::string ToString() const {
        return "TapTapUser(objectId=" + objectId + ", nickname=" + nickname + ")";
    }
    bool operator==(const TapTapUser&) const = default;
};

}  // namespace gh

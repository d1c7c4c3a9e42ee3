#pragma once
#include <string>

namespace gh {

// The TapTap service regions; the first is mainland China.
enum class TapTapRegion { China = 0, Global = 1 };

// What the TapTap login SDK is initialised with.
struct TapTapConfig {
    std::string clientId;     // identifies the app to TapTap
    std::string clientToken;  // the app's client credential: never logged
    std::string serverUrl;    // the TapTap service endpoint assigned to the client
    TapTapRegion region = TapTapRegion::China;
};

// Builds a configuration step by step: TapTapConfigBuilder().ClientId(..).ClientToken(..)
// .ServerUrl(..).Region(..).Build().
class TapTapConfigBuilder {
public:
    TapTapConfigBuilder& ClientId(std::string v) {
        m_config.clientId = std::move(v);
        return *this;
    }
    TapTapConfigBuilder& ClientToken(std::string v) {
        m_config.clientToken = std::move(v);
        return *this;
    }
    TapTapConfigBuilder& ServerUrl(std::string v) {
        m_config.serverUrl = std::move(v);
        return *this;
    }
    TapTapConfigBuilder& Region(TapTapRegion v) {
        m_config.region = v;
        return *this;
    }
    TapTapConfig Build() const { return m_config; }

private:
    TapTapConfig m_config;
};

}  // namespace gh

/*
 * Overlays the default endpoints with the application settings and hands them to the TCPClientMgr
 * address pools, loading first so that the pools receive configured values.
 */
#include "net/IPConfig.h"

#include "engine/device/Application.h"
#include "net/TCPClientMgr.h"
#include "net/enSocketType.h"

namespace gh {

void IPConfig::Load(bool force) {
    if (s_loaded && !force) return;
    s_loaded = true;
    // The field's present value is the fallback, so on a forced reload a missing key keeps the
    // earlier setting, not the built-in default.
    auto take = [](const char* key, std::string& field) { field = Application::Setting(key, field); };
    take("ipConfig.loginIP", loginIP);
    take("ipConfig.loginPort", loginPort);
    take("ipConfig.bankIP", bankIP);
    take("ipConfig.bankPort", bankPort);
    take("ipConfig.hornIP", hornIP);
    take("ipConfig.hornPort", hornPort);
    take("ipConfig.taskIP", taskIP);
    take("ipConfig.taskPort", taskPort);
}

void IPConfig::InitIPConfig() {
    Load();
    TCPClientMgr* mgr = TCPClientMgr::Instance();
    // Emptying first keeps repeated calls from piling up duplicates.
    mgr->ClearIpPool();
    mgr->AddIpToPool(static_cast<int32_t>(enSocketType::SocketType_Login), loginIP, loginPort);
    mgr->AddIpToPool(static_cast<int32_t>(enSocketType::SocketType_Bank), bankIP, bankPort);
    mgr->AddIpToPool(static_cast<int32_t>(enSocketType::SocketType_Horn), hornIP, hornPort);
    mgr->AddIpToPool(static_cast<int32_t>(enSocketType::SocketType_Task), taskIP, taskPort);
}

}  // namespace gh

/*
 * Describes the packet information header as an ordered list of named members, built at the first
 * call and returned by reference afterwards.
 */
#include "net/TCP_Info.h"

#include "net/NetPacketFields.h"

namespace gh {

const NetPacketLayout& TCP_Info::StaticLayout() {
    // The entries follow the offsets noted in the class: 2 + 4 + 8 + 59 + 1 + 1 + 2 = 77 bytes.
    static const NetPacketLayout layout = NetPacketFields<TCP_Info>("TCP_Info")
                                              .Field("wEnPacketSize", &TCP_Info::wEnPacketSize)
                                              .Field("dwClientPort", &TCP_Info::dwClientPort)
                                              .Field("ulCmdNo", &TCP_Info::ulCmdNo)
                                              .Field("netHead", &TCP_Info::netHead)
                                              .Field("cbDataKind", &TCP_Info::cbDataKind)
                                              .Field("cbCheckCode", &TCP_Info::cbCheckCode)
                                              .Field("wPacketSize", &TCP_Info::wPacketSize)
                                              .Build();
    return layout;
}

}  // namespace gh

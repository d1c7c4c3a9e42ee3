/*
 * Builds the field table of the packet header once, at the first call, with the information part
 * ahead of the command part.
 */
#include "net/TCP_Head.h"

#include "net/NetPacketFields.h"

namespace gh {

const NetPacketLayout& TCP_Head::StaticLayout() {
    static const NetPacketLayout layout = NetPacketFields<TCP_Head>("TCP_Head")
                                              .Field("TCPInfo", &TCP_Head::TCPInfo)
                                              .Field("CommandInfo", &TCP_Head::CommandInfo)
                                              .Build();
    return layout;
}

}  // namespace gh

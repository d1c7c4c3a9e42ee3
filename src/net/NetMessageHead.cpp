/*
 * Declares the field table by which the NetPacket codec reads and writes the message head.
 */
#include "net/NetMessageHead.h"

#include "net/NetPacketFields.h"

namespace gh {

const NetPacketLayout& NetMessageHead::StaticLayout() {
    // The order of the Field calls is the wire order, so moving one changes the format: 4 + 4 + 4
    // + 33 + 4 + 2 + 8 = 59 bytes.
    static const NetPacketLayout layout =
        NetPacketFields<NetMessageHead>("NetMessageHead")
            .Field("dwCmdFlag", &NetMessageHead::dwCmdFlag)
            .Field("dwClientAddr", &NetMessageHead::dwClientAddr)
            .Field("dwPackCreTime", &NetMessageHead::dwPackCreTime)
            .Field("szCdkeyMd5", &NetMessageHead::szCdkeyMd5, PacketFieldAttribute{.ArraySizeConst = 33})
            .Field("dwPort", &NetMessageHead::dwPort)
            .Field("dwPacketSize", &NetMessageHead::dwPacketSize)
            .Field("ulCmdNo", &NetMessageHead::ulCmdNo)
            .Build();
    return layout;
}

}  // namespace gh

/*
 * Declares the two ids to the codec in encoding order, main before sub; the table is built on the
 * first call and then shared.
 */
#include "net/TCP_Command.h"

#include "net/NetPacketFields.h"

namespace gh {

const NetPacketLayout& TCP_Command::StaticLayout() {
    static const NetPacketLayout layout = NetPacketFields<TCP_Command>("TCP_Command")
                                              .Field("wMainCmdID", &TCP_Command::wMainCmdID)
                                              .Field("wSubCmdID", &TCP_Command::wSubCmdID)
                                              .Build();
    return layout;
}

}  // namespace gh

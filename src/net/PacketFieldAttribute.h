#pragma once

namespace gh {

// Placed on an array field of a record (NetPacketFields::Field) to give it a fixed length, set by name:
// `PacketFieldAttribute{.ArraySizeConst = 33}`. An array field without one cannot be encoded.
struct PacketFieldAttribute {
    // Number of elements; for an array of arrays, number of rows.
    int ArraySizeConst = 0;
    // 0 for a plain array; otherwise the field is an array of arrays whose rows hold this many elements.
    int ArraySizeConst2 = 0;
};

}  // namespace gh

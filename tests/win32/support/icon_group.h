#pragma once
// An icon group resource (RT_GROUP_ICON) as the resource compiler lays it out: a header, then one
// entry a size. A width or height of 0 stands for 256.

#include <windows.h>

namespace probe {

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupIcon {
    WORD reserved, type, count;
    GroupIconEntry entries[1];
};
#pragma pack(pop)

}  // namespace probe

#pragma once
// Resource ids of the program's icons, shared by icons.rc and the code that loads them.

// Explorer and the taskbar show an exe's first icon group, the one with the lowest id (named groups
// would come before it, so there are none): the program's icon must keep the lowest id.
#define IDI_PROGRAM 1
#define IDI_INFO_HELP 201

// Resource IDs shared by Komorebi.rc and the program's C++ code.
#pragma once

#define IDI_KOMOREBI 1

// Button pictures; each has a greyed copy for the disabled state.
#define IDB_SYSTEM 101
#define IDB_SYSTEM_GRAY 102
#define IDB_SET 103
#define IDB_SET_GRAY 104
#define IDB_RETURN 105
#define IDB_RETURN_GRAY 106

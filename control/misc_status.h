#pragma once
#include <oleidl.h>

namespace sorvanex {

// Invisible at run time, on top of what every control of ours reports.
inline constexpr DWORD misc_status = OLEMISC_INVISIBLEATRUNTIME | OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE |
                                     OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
static_assert(misc_status == 132497);

} // namespace sorvanex

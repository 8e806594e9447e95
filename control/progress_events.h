#pragma once
// IVaultEvents' Progress, fired on the caller's thread to the sinks of a connection point.
#include "connection_point.h"
#include "io/progress.h"

namespace sorvanex {

// A progress report for one file member: it fires Progress(BytesDone, BytesTotal,
// Cancel) as the throttle allows, and answers a stop when a sink set Cancel. Empty when
// no sink is connected, so the work pays nothing for events nobody hears.
sorvane::io::Progress progress_events(const ConnectionPoint& point);

} // namespace sorvanex

#include "platform.h"

#include <mutex>

namespace sorvane::platform {
namespace {

// Process-wide rather than thread_local: a thread_local with a destructor in a library
// that COM may unload before its threads end would leave those threads a destructor to
// call in unmapped code. A tool runs one operation at a time and reads its own cause.
std::mutex cause_lock;
std::string recorded_cause;

} // namespace

void record_failure_cause(std::string cause)
{
    const std::lock_guard hold(cause_lock);
    recorded_cause = std::move(cause);
}

void clear_failure_cause()
{
    const std::lock_guard hold(cause_lock);
    recorded_cause.clear();
}

std::string last_failure_cause()
{
    const std::lock_guard hold(cause_lock);
    return recorded_cause;
}

} // namespace sorvane::platform

#include "platform.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sorvane::platform {
namespace {

// Process-wide rather than thread_local: a thread_local with a destructor in a library
// that COM may unload before its threads end would leave those threads a destructor to
// call in unmapped code. A thread that runs operations beside others registers for a
// cause of its own (OwnFailureCause), kept here by its id.
std::mutex cause_lock;
std::string recorded_cause;
std::vector<std::pair<std::thread::id, std::string>> own_causes;

bool of_this_thread(const std::pair<std::thread::id, std::string>& own)
{
    return own.first == std::this_thread::get_id();
}

// The cause this thread reads and writes; the lock must be held.
std::string& cause_of_this_thread()
{
    const auto own = std::ranges::find_if(own_causes, of_this_thread);
    return own == own_causes.end() ? recorded_cause : own->second;
}

} // namespace

void record_failure_cause(std::string cause)
{
    const std::lock_guard hold(cause_lock);
    cause_of_this_thread() = std::move(cause);
}

void clear_failure_cause()
{
    const std::lock_guard hold(cause_lock);
    cause_of_this_thread().clear();
}

std::string last_failure_cause()
{
    const std::lock_guard hold(cause_lock);
    return cause_of_this_thread();
}

OwnFailureCause::OwnFailureCause()
{
    const std::lock_guard hold(cause_lock);
    own_causes.emplace_back(std::this_thread::get_id(), std::string());
}

OwnFailureCause::~OwnFailureCause()
{
    const std::lock_guard hold(cause_lock);
    std::erase_if(own_causes, of_this_thread);
}

} // namespace sorvane::platform

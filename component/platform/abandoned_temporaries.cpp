/*
 * Remembers, for the whole process, each folder already swept, so each sweep runs once per folder.
 */
#include "abandoned_temporaries.h"

#include <mutex>
#include <set>

namespace sorvane::platform {

bool first_look_at(const NativeString& folder)
{
    static std::mutex lock;
    static std::set<NativeString> seen;
    const std::lock_guard hold(lock);
    return seen.insert(folder).second;
}

} // namespace sorvane::platform

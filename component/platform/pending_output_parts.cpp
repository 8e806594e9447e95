/*
 * Holds the parts of a pending output that do not depend on the platform: the folders made for it,
 * and the search for a temporary file name that can be created.
 */
#include "pending_output_parts.h"

#include "abandoned_temporaries.h"
#include "temporary_names.h"

namespace sorvane::platform {

MadeFolders::~MadeFolders()
{
    for (auto made = folders_.rbegin(); made != folders_.rend(); ++made) {
        if (!kept_)
            remove_empty_folder(made->first);
        // Disarmed in both cases: a kept folder holds the result, and a removed one is gone.
        InterruptCleanup::disarm_folder(made->second);
    }
}

void MadeFolders::add(const NativeString& folder)
{
    folders_.emplace_back(folder, interrupt_cleanup().arm_folder(folder));
}

std::optional<int> create_temporary(const NativeString& folder, std::uint32_t pid, NativeString& temporary,
                                    const std::function<Creation(const NativeString& name)>& create)
{
    remove_abandoned_temporaries(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string fresh = new_temporary_name(pid);
        const NativeString name(fresh.begin(), fresh.end()); // ASCII alone
        temporary = folder + name;
        // The slot is -1 when cleanup is not wanted or all slots are full; disarm then does
        // nothing.
        const int slot = interrupt_cleanup().arm(temporary.c_str());
        const Creation creation = create(name);
        if (creation == Creation::made)
            return slot;
        interrupt_cleanup().disarm(slot);
        // A taken name moves on to the next of up to 100 names; any other failure stops the
        // search.
        if (creation == Creation::failed)
            break;
    }
    temporary.clear();
    return std::nullopt;
}

} // namespace sorvane::platform

#pragma once
// Temporary outputs left by a process that was killed before it could remove them (see
// temporary_names.h). One platform file each: abandoned_temporaries_posix.cpp and
// abandoned_temporaries_windows.cpp.
#include "native_path.h"

namespace sorvane::platform {

// Removes from `folder` (a folder part with its last separator; empty for the current
// folder) each of our temporary files whose writing process no longer exists and that
// nobody holds open. Only names of exactly our form are touched, and on POSIX only files
// of this user. Done once per folder in a process: a batch writes many outputs into one.
void remove_abandoned_temporaries(const NativeString& folder);

// True the first time a folder is named in this process.
bool first_look_at(const NativeString& folder);

} // namespace sorvane::platform

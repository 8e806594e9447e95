#pragma once
// Marks for valgrind's memcheck, which then reports every branch taken and every
// address computed from a secret byte: the "ctgrind" way to prove code constant time.
#include <cstddef>
#include <functional>

namespace sorvane::constant_time {

// Secrets read as undefined to memcheck; outside valgrind this does nothing.
void mark_secret(const void* data, std::size_t size);
// What an attacker sees anyway (ciphertext, a tag) is defined again.
void mark_public(const void* data, std::size_t size);

// Runs `check` once on each crypto path whose kernels differ on this machine, naming
// each on standard output; returns main's exit status. Memcheck's own exit status
// carries the verdict.
int on_each_crypto_path(const std::function<void()>& check);

} // namespace sorvane::constant_time

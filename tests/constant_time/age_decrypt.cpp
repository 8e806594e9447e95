// age decryption with an X25519 identity: the identity is secret, and so is all that
// follows from it (shared secret, wrap key, file key, header MAC key, payload key and
// plaintext). Only the verdicts are public: a share of small order, a stanza opened,
// the header MAC and each chunk's tag matched.
#include "age.h"
#include "secret.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace sorvane;
using namespace sorvane::constant_time;

int main()
{
    const auto identity = age::Identity::generate();
    const age::Recipient recipient = identity->recipient();
    // Two chunks, the second short: both kinds of chunk nonce.
    const std::vector<std::uint8_t> plain(64 * 1024 + 100, 0x5A);
    std::vector<std::uint8_t> sealed;
    const auto keep_in = [](std::vector<std::uint8_t>& out) {
        return [&out](std::span<const std::uint8_t> data) {
            out.insert(out.end(), data.begin(), data.end());
            return true;
        };
    };
    if (age::encrypt_to(std::span(&recipient, 1), {}, io::memory_reader(plain), keep_in(sealed)) != age::Status::ok)
        return EXIT_FAILURE;
    return on_each_crypto_path([&] {
        mark_secret(identity->secret().data(), identity->secret().size());
        std::vector<std::uint8_t> opened;
        const age::Status status =
            age::decrypt({std::span(&*identity, 1), std::nullopt}, io::memory_reader(sealed), keep_in(opened));
        mark_public(opened.data(), opened.size());
        if (status != age::Status::ok || opened != plain)
            std::abort();
    });
}

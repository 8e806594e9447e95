/*
 * Runs age encryption and decryption. Both encryptions share `seal`, which draws a random file key
 * and payload nonce and lets a callback build the stanzas. It then writes the header and the
 * payload, through an ArmorWriter when armor is asked for. `decrypt` peeks at the first start_size
 * bytes to tell binary age from armor and replays them ahead of the rest of the input. It hands
 * the bytes, dearmored when needed, to `open_binary`, which reads the header, unwraps the file key
 * and checks the header MAC before decrypting any payload.
 */
#include "age.h"

#include "armor.h"
#include "buffered_input.h"
#include "io/filler.h"
#include "header.h"
#include "payload.h"
#include "stanzas.h"
#include "system_random.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace sorvane::age {
namespace {

constexpr std::string_view binary_start = "age-encryption.org/";

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::span<const std::uint8_t> without_leading_space(std::span<const std::uint8_t> bytes)
{
    // Space, tab, CR and LF are skipped; input made only of these gives an empty span.
    const auto first = std::find_if(bytes.begin(), bytes.end(),
                                    [](std::uint8_t c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
    return bytes.subspan(static_cast<std::size_t>(first - bytes.begin()));
}

bool is_armored(std::span<const std::uint8_t> first_bytes)
{
    return starts_with(without_leading_space(first_bytes), armor_begin);
}

// Writes the header and payload for stanzas made by `make_stanzas`, armored or not.
Status seal(Output output, const io::Reader& reader, const io::Writer& writer,
            const std::function<Status(FileKey, std::vector<Stanza>&)>& make_stanzas)
{
    SecretBytes file_key(file_key_size);
    // `key` is a view over `file_key`, which must stay alive through the header and the payload.
    const FileKey key(file_key.data(), file_key_size);
    std::vector<Stanza> stanzas;
    std::array<std::uint8_t, payload_nonce_size> nonce{};
    // Random-generator and allocation failures, including those raised while stanzas are built,
    // become statuses instead of escaping.
    try {
        fill_system_random(std::span(file_key.data(), file_key.size()));
        fill_system_random(nonce);
        if (const Status status = make_stanzas(key, stanzas); status != Status::ok)
            return status;
    } catch (const SystemRandomError&) {
        return Status::random_failed;
    } catch (const std::bad_alloc&) {
        return Status::out_of_memory;
    }
    // The header is built only after every stanza succeeded, so a refused recipient writes nothing
    // at all.
    const std::string header = sealed_header(stanzas, key);
    const auto write_sealed = [&](const io::Writer& out) {
        if (!out(std::span(reinterpret_cast<const std::uint8_t*>(header.data()), header.size())))
            return Status::write_failed;
        return encrypt_payload(key, nonce, reader, out);
    };
    if (!output.armor)
        return write_sealed(writer);
    ArmorWriter armor(writer);
    const Status status = write_sealed([&armor](std::span<const std::uint8_t> data) { return armor.write(data); });
    if (status != Status::ok)
        return status;
    // The armor's closing is written last, and its failure counts as write_failed even though the
    // payload went through.
    return armor.finish() ? Status::ok : Status::write_failed;
}

// Header, key and payload of an age file in binary form.
Status open_binary(const Keys& keys, const io::Reader& reader, const io::Writer& writer)
{
    // The payload reader below continues from this buffered input, so bytes it read past the
    // header are not lost.
    BufferedInput input(reader);
    Header header;
    if (const Status status = read_header(input, header); status != Status::ok)
        return status;
    SecretBytes file_key(file_key_size);
    const FileKeyOut key(file_key.data(), file_key_size);
    if (const Status status = unwrap_file_key(header.stanzas, keys, key); status != Status::ok)
        return status;
    // The MAC is checked before any payload reaches the writer, so a tampered header writes
    // nothing.
    if (!mac_matches(header, key))
        return Status::damaged;
    const io::Reader rest = [&input](std::span<std::uint8_t> buffer) { return input.read(buffer); };
    return decrypt_payload(key, rest, writer);
}

} // namespace

Status encrypt_to(std::span<const Recipient> recipients, Output output, const io::Reader& reader,
                  const io::Writer& writer)
{
    if (recipients.empty())
        return Status::parameters_refused;
    return seal(output, reader, writer, [&](FileKey key, std::vector<Stanza>& stanzas) {
        for (const Recipient& recipient : recipients) {
            auto stanza = x25519_stanza(recipient, key);
            // One refused recipient stops encryption with parameters_refused.
            if (!stanza)
                return Status::parameters_refused;
            stanzas.push_back(std::move(*stanza));
        }
        return Status::ok;
    });
}

Status encrypt_with_passphrase(std::span<const std::uint8_t> passphrase, Output output, const io::Reader& reader,
                               const io::Writer& writer, int work_factor)
{
    // Only 1 to 18 are accepted, the same ceiling that reading allows.
    if (work_factor < 1 || work_factor > max_readable_work_factor)
        return Status::parameters_refused;
    return seal(output, reader, writer, [&](FileKey key, std::vector<Stanza>& stanzas) {
        stanzas.push_back(scrypt_stanza(passphrase, work_factor, key));
        return Status::ok;
    });
}

bool is_age_start(std::span<const std::uint8_t> first_bytes)
{
    return starts_with(first_bytes, binary_start) || is_armored(first_bytes);
}

Status decrypt(const Keys& keys, const io::Reader& reader, const io::Writer& writer)
{
    // Up to start_size bytes are peeked; nothing comes back only when the read itself failed.
    auto start = io::read_start(reader, start_size);
    if (!start)
        return Status::read_failed;
    if (!is_age_start(*start))
        return Status::not_age;
    const bool armored = is_armored(*start);
    // The peeked bytes are put back in front, so `open_binary` sees the input from its first byte.
    const io::Reader whole = io::prefixed_reader(std::move(*start), reader);
    if (!armored)
        return open_binary(keys, whole, writer);
    ArmorReader armor(whole);
    const io::Reader dearmored = [&armor](std::span<std::uint8_t> buffer) { return armor.read(buffer); };
    const Status status = open_binary(keys, dearmored, writer);
    // A read failure while the armor reader reports malformed text means bad armor, not a failed
    // input, and is reported as damaged.
    return status == Status::read_failed && armor.malformed() ? Status::damaged : status;
}

} // namespace sorvane::age

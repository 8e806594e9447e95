// TSorvaneVault's age members: X25519 identities and recipients, files and armored
// strings, through the same pending file output as format 2.
#include "age_key_lists.h"
#include "io/file_operation.h"
#include "secret_bytes.h"
#include "stream_crypt.h"
#include "text/utf.h"
#include "utf8_secret.h"
#include "vault.h"

#include <span>
#include <string>
#include <vector>

namespace sorvane {
namespace {

using platform::PendingOutput;

// A writer that appends to `out`.
template<class Container>
Writer appending_to(Container& out)
{
    // Captures `out` by reference, so the container must outlive the writer. It reports success
    // for every piece, so a memory sink never stops the codec.
    return [&out](std::span<const std::uint8_t> data) {
        out.insert(out.end(), data.begin(), data.end());
        return true;
    };
}

} // namespace

std::int32_t TSorvaneVault::GenerateIdentity(std::u16string& Identity)
{
    Identity.clear();
    const auto identity = age::Identity::generate();
    // A failed generation is reported as -2, output failed, and leaves Identity empty.
    if (!identity)
        return result_output_failed;
    std::string text = identity->text();
    const WipeOnExit wipe(text);
    Identity.assign(text.begin(), text.end()); // Bech32: ASCII only
    return result_success;
}

std::int32_t TSorvaneVault::RecipientOf(std::u16string_view Identity, std::u16string& Recipient)
{
    Recipient.clear();
    // The identity is a secret, so its UTF-8 lives in a Utf8Secret, which zeroes it when the
    // method returns.
    const Utf8Secret text(Identity);
    const auto identity =
        age::Identity::parse({reinterpret_cast<const char*>(text.bytes().data()), text.bytes().size()});
    // An identity that does not parse gives -4, the code vault.h gives for a missing or malformed
    // key.
    if (!identity)
        return result_empty_key;
    const std::string recipient = identity->recipient().text();
    Recipient.assign(recipient.begin(), recipient.end());
    return result_success;
}

std::int32_t TSorvaneVault::EncryptFileTo(std::span<const std::u16string> Recipients,
                                          const platform::NativePath& InPath, const platform::NativePath& OutPath,
                                          const Progress& progress)
{
    // An empty list, or one with a recipient that does not parse, fails with -4 before any file is
    // opened.
    const auto recipients = recipients_from(Recipients);
    if (!recipients)
        return result_empty_key;
    // The output may not be the input file itself. The options stay at their defaults, unlike the
    // armored form in EncryptStringTo.
    return io::run_file_codec(InPath, OutPath, PendingOutput::InputAtPath::refuse, progress,
                              [&](const Reader& reader, const Writer& writer) {
                                  return result_of_age(age::encrypt_to(*recipients, {}, reader, writer));
                              });
}

std::int32_t TSorvaneVault::DecryptFileWith(std::span<const std::u16string> Identities,
                                            const platform::NativePath& InPath, const platform::NativePath& OutPath,
                                            const Progress& progress)
{
    const auto identities = identities_from(Identities);
    if (!identities)
        return result_empty_key;
    // An empty passphrase leaves only the identities to try. DecryptFile comes here the other way
    // round, with no identities and the key's bytes as passphrase.
    return DecryptAgeFile(age::Keys{.identities = *identities, .passphrase = {}}, InPath, OutPath, progress);
}

std::int32_t TSorvaneVault::DecryptAgeFile(const age::Keys& keys, const platform::NativePath& InPath,
                                           const platform::NativePath& OutPath, const Progress& progress)
{
    // Runs no key check of its own: both callers have already refused an unusable key or an empty
    // identity list.
    return io::run_file_codec(
        InPath, OutPath, PendingOutput::InputAtPath::refuse, progress,
        [&](const Reader& reader, const Writer& writer) { return result_of_age(age::decrypt(keys, reader, writer)); });
}

std::int32_t TSorvaneVault::EncryptStringTo(std::span<const std::u16string> Recipients, std::u16string_view Text,
                                            std::u16string& Armored)
{
    Armored.clear();
    // The recipients are checked first, so a bad list gives -4 even when the text also holds a
    // lone surrogate.
    const auto recipients = recipients_from(Recipients);
    if (!recipients)
        return result_empty_key;
    // A lone surrogate has no UTF-8: the text would not come back as it went in.
    if (has_lone_surrogate(Text))
        return result_input_unopenable;
    const Utf8Secret plain(Text);
    std::string armored;
    const std::int32_t code = result_of_age(
        age::encrypt_to(*recipients, {.armor = true}, io::memory_reader(plain.bytes()), appending_to(armored)));
    // On failure Armored stays empty, as cleared above, rather than holding part of the armor.
    if (code == result_success)
        Armored.assign(armored.begin(), armored.end()); // armor: ASCII only
    return code;
}

std::int32_t TSorvaneVault::DecryptStringWith(std::span<const std::u16string> Identities, std::u16string_view Armored,
                                              std::u16string& Text)
{
    Text.clear();
    const auto identities = identities_from(Identities);
    if (!identities)
        return result_empty_key;
    // Armor is ASCII: any other character makes the text invalid, as it should.
    std::vector<std::uint8_t> armored(Armored.size());
    // Without the 0x7f substitute, cutting a character such as U+0141 down to its low byte would
    // give 0x41, a valid armor character.
    for (std::size_t i = 0; i < Armored.size(); ++i)
        armored[i] = Armored[i] < 0x80 ? static_cast<std::uint8_t>(Armored[i]) : 0x7f;
    std::string plain;
    plain.reserve(armored.size()); // never moved, so the one copy is the one wiped
    const WipeOnExit wipe(plain);
    const std::int32_t code = result_of_age(age::decrypt(age::Keys{.identities = *identities, .passphrase = {}},
                                                         io::memory_reader(armored), appending_to(plain)));
    // Only a successful decryption is converted; on failure Text stays empty.
    if (code == result_success)
        Text = utf8_to_utf16(plain);
    return code;
}

} // namespace sorvane

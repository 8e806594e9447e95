#include "vault.h"

#include "age/age.h"
#include "format2/text.h"
#include "io/file_operation.h"
#include "platform/platform.h"
#include "secret_bytes.h"
#include "stream_crypt.h"
#include "text/utf.h"
#include "utf8_secret.h"

#include <optional>
#include <span>
#include <vector>

namespace sorvane {
namespace {

using platform::PendingOutput;

// Runs `codec` (reader, writer) from the file at `in_path` into one at `out_path`, which
// may be the input itself when `input_at_path` allows it; an unusable key fails before
// any file opens.
std::int32_t crypt_file(const CipherKey& key, const platform::NativePath& in_path, const platform::NativePath& out_path,
                        PendingOutput::InputAtPath input_at_path, const Progress& progress, const io::FileCodec& codec)
{
    if (!key.usable())
        return result_empty_key;
    return io::run_file_codec(in_path, out_path, input_at_path, progress, codec);
}

// One look at a file's start tells every format apart.
static_assert(format2::magic.size() <= age::start_size);

} // namespace

bool TSorvaneVault::SetKdfCost(unsigned log2_n)
{
    format2::KdfParams wanted = kdf_;
    if (log2_n > 63)
        return false;
    wanted.log2_n = static_cast<std::uint8_t>(log2_n);
    if (!format2::within_bounds(wanted))
        return false;
    kdf_ = wanted;
    return true;
}

std::int32_t TSorvaneVault::EncryptBytes(const CipherKey& Key, std::span<const std::uint8_t> Plain,
                                         std::string& OutText)
{
    OutText.clear();
    if (!Key.usable())
        return result_empty_key;
    return result_of(format2::encrypt_text(Key.bytes(), kdf_, Plain, OutText));
}

std::int32_t TSorvaneVault::DecryptBytes(const CipherKey& Key, std::string_view InText,
                                         std::vector<std::uint8_t>& Plain)
{
    secure_zero(Plain.data(), Plain.size());
    Plain.clear();
    if (!Key.usable())
        return result_empty_key;
    return result_of(format2::decrypt_text(Key.bytes(), InText, Plain, Key.earlier_bytes()));
}

std::int32_t TSorvaneVault::EncryptString(const CipherKey& Key, std::u16string_view InString, std::u16string& OutString)
{
    OutString.clear();
    if (!Key.usable())
        return result_empty_key;
    // A lone surrogate has no UTF-8: the text would not come back as it went in.
    if (has_lone_surrogate(InString))
        return result_input_unopenable;
    const Utf8Secret plain(InString);
    std::string text;
    const std::int32_t code = EncryptBytes(Key, plain.bytes(), text);
    OutString.assign(text.begin(), text.end()); // base64: ASCII only
    return code;
}

std::int32_t TSorvaneVault::DecryptString(const CipherKey& Key, std::u16string_view InString, std::u16string& OutString)
{
    OutString.clear();
    // Base64 is ASCII: any other character makes the text invalid, as it should.
    std::string text(InString.size(), '\0');
    for (std::size_t i = 0; i < InString.size(); ++i)
        text[i] = InString[i] < 0x80 ? static_cast<char>(InString[i]) : '\x7f';
    std::vector<std::uint8_t> plain;
    const std::int32_t code = DecryptBytes(Key, text, plain);
    OutString = utf8_to_utf16({reinterpret_cast<const char*>(plain.data()), plain.size()});
    secure_zero(plain.data(), plain.size());
    return code;
}

std::int32_t TSorvaneVault::EncryptFile(const CipherKey& Key, const platform::NativePath& InPath,
                                        const platform::NativePath& OutPath, const Progress& progress)
{
    return crypt_file(
        Key, InPath, OutPath, PendingOutput::InputAtPath::refuse, progress,
        [&](const Reader& reader, const Writer& writer) { return encrypt_format2(Key, kdf_, reader, writer); });
}

std::int32_t TSorvaneVault::DecryptFile(const CipherKey& Key, const platform::NativePath& InPath,
                                        const platform::NativePath& OutPath, const Progress& progress)
{
    if (!Key.usable())
        return result_empty_key;
    const auto start = io::start_of_file(InPath, age::start_size);
    if (start && age::is_age_start(*start))
        return DecryptAgeFile(age::Keys{.identities = {}, .passphrase = Key.bytes()}, InPath, OutPath, progress);
    if (!start || !format2::starts_with_magic(*start))
        return legacy_.DecryptFile(Key.text(), InPath, OutPath, progress);
    return crypt_file(Key, InPath, OutPath, PendingOutput::InputAtPath::refuse, progress,
                      [&](const Reader& reader, const Writer& writer) { return decrypt_any(Key, reader, writer); });
}

std::int32_t TSorvaneVault::UpgradeFile(const CipherKey& Key, const platform::NativePath& InPath,
                                        const platform::NativePath& OutPath, const Progress& progress,
                                        OtherLinks other_links)
{
    // Nothing to upgrade. In place that is what was asked for, and the file is left as
    // it is; into another file it is not, and the caller must learn that nothing was made.
    if (Key.usable() && InPath.text() == OutPath.text() && IsFormat2File(InPath))
        return result_success;
    const auto input_at_path = other_links == OtherLinks::allow ? PendingOutput::InputAtPath::replace_linked
                                                                : PendingOutput::InputAtPath::replace;
    return crypt_file(Key, InPath, OutPath, input_at_path, progress, [&](const Reader& reader, const Writer& writer) {
        return reseal_legacy(Key, kdf_, reader, writer);
    });
}

bool TSorvaneVault::IsVaultFile(const platform::NativePath& InPath)
{
    const auto start = io::start_of_file(InPath, age::start_size);
    return start && (format2::starts_with_magic(*start) || age::is_age_start(*start));
}

bool TSorvaneVault::IsFormat2File(const platform::NativePath& InPath)
{
    const auto start = io::start_of_file(InPath, format2::magic.size());
    return start && format2::starts_with_magic(*start);
}

} // namespace sorvane

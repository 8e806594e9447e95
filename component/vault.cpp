#include "vault.h"

#include "format2/text.h"
#include "io/file_operation.h"
#include "platform/platform.h"
#include "secret_bytes.h"
#include "stream_crypt.h"
#include "text/utf.h"
#include "utf8_secret.h"

#include <span>

namespace sorvane {
namespace {

using format2::Status;
using platform::File;
using platform::PendingOutput;

// Runs `codec` (reader, writer) from the file at `in_path` into one at `out_path`, which
// may be the input itself when `input_at_path` allows it.
template <class Codec>
std::int32_t crypt_file(const CipherKey& key, const platform::NativePath& in_path,
                        const platform::NativePath& out_path, PendingOutput::InputAtPath input_at_path,
                        const Progress& progress, const Codec& codec)
{
    if (!key.usable())
        return result_empty_key;
    return io::from_input(in_path, progress, [&](File& input, const Reader& reader) {
        return io::into_pending_output(input, out_path, input_at_path,
                                       [&](const Writer& writer) { return codec(reader, writer); });
    });
}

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

std::int32_t TSorvaneVault::EncryptString(const CipherKey& Key, std::u16string_view InString,
                                          std::u16string& OutString)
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

std::int32_t TSorvaneVault::DecryptString(const CipherKey& Key, std::u16string_view InString,
                                          std::u16string& OutString)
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
    return crypt_file(Key, InPath, OutPath, PendingOutput::InputAtPath::refuse, progress,
                      [&](const Reader& reader, const Writer& writer) {
                          return encrypt_format2(Key, kdf_, reader, writer);
                      });
}

std::int32_t TSorvaneVault::DecryptFile(const CipherKey& Key, const platform::NativePath& InPath,
                                        const platform::NativePath& OutPath, const Progress& progress)
{
    if (!Key.usable())
        return result_empty_key;
    if (!IsVaultFile(InPath))
        return legacy_.DecryptFile(Key.text(), InPath, OutPath, progress);
    return crypt_file(Key, InPath, OutPath, PendingOutput::InputAtPath::refuse, progress,
                      [&](const Reader& reader, const Writer& writer) { return decrypt_any(Key, reader, writer); });
}

std::int32_t TSorvaneVault::UpgradeFile(const CipherKey& Key, const platform::NativePath& InPath,
                                        const platform::NativePath& OutPath, const Progress& progress,
                                        OtherLinks other_links)
{
    const auto input_at_path = other_links == OtherLinks::allow ? PendingOutput::InputAtPath::replace_linked
                                                                : PendingOutput::InputAtPath::replace;
    return crypt_file(Key, InPath, OutPath, input_at_path, progress,
                      [&](const Reader& reader, const Writer& writer) {
                          return reseal_legacy(Key, kdf_, reader, writer);
                      });
}

bool TSorvaneVault::IsVaultFile(const platform::NativePath& InPath)
{
    auto input = File::open_for_reading(InPath);
    if (!input)
        return false;
    std::array<std::uint8_t, format2::magic.size()> start{};
    const auto got = input->read(start.data(), start.size());
    return got && format2::starts_with_magic(std::span(start).first(*got));
}

} // namespace sorvane

#include "vault.h"

#include "format2/stream.h"
#include "format2/text.h"
#include "legacy_reader.h"
#include "pipeline.h"
#include "platform/platform.h"
#include "secret_bytes.h"
#include "text/utf.h"

#include <span>

namespace sorvane {
namespace {

using format2::Status;
using platform::File;
using platform::PendingOutput;

std::int32_t result_of(Status status)
{
    switch (status) {
    case Status::ok:
        return result_success;
    case Status::wrong_key:
        return result_key_check_mismatch;
    case Status::read_failed:
        return result_input_unopenable;
    case Status::out_of_memory:
        return result_out_of_memory;
    // Nothing was written that could be kept: the output is what failed.
    case Status::write_failed:
    case Status::random_failed:
    case Status::too_long:
        return result_output_failed;
    // No file this build writes looks like this: to its reader it is damaged.
    case Status::not_format2:
    case Status::unsupported_version:
    case Status::parameters_refused:
    case Status::damaged:
        return result_damaged;
    }
    return result_damaged;
}

// The UTF-8 bytes of a key or text, wiped when they go.
class Utf8Secret {
public:
    explicit Utf8Secret(std::u16string_view text) : bytes_(utf16_to_utf8(text)) {}
    Utf8Secret(const Utf8Secret&) = delete;
    Utf8Secret& operator=(const Utf8Secret&) = delete;
    ~Utf8Secret() { secure_zero(bytes_.data(), bytes_.size()); }

    std::span<const std::uint8_t> bytes() const
    {
        return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
    }

private:
    std::string bytes_;
};

// Runs `seal` from the open input into a pending output at `out_path`, which takes the
// path's place only when `seal` succeeded.
template <class Seal>
std::int32_t into_pending_output(File& input, const platform::NativePath& out_path,
                                 PendingOutput::InputAtPath input_at_path, const Seal& seal)
{
    auto output = PendingOutput::begin(out_path, input, input_at_path);
    if (!output)
        return result_output_failed;
    WriteBehind pieces(writer_of(*output), file_pipeline_shape);
    const format2::Writer writer = [&pieces](std::span<const std::uint8_t> data) { return pieces.write(data); };
    if (const Status status = seal(writer); status != Status::ok)
        return result_of(status);
    if (!pieces.finish())
        return result_output_failed;
    input.close(); // a replaced input must be closed before its name can be taken
    return output->commit() ? result_success : result_output_failed;
}

// Checks the key, opens the input and hands both to `work`.
template <class Work>
std::int32_t with_input(std::u16string_view key, const platform::NativePath& in_path, const Work& work)
{
    if (key.empty())
        return result_empty_key;
    auto input = File::open_for_reading(in_path);
    if (!input)
        return result_input_unopenable;
    const Utf8Secret key_bytes(key);
    return work(*input, key_bytes.bytes());
}

// Runs `codec` (key, reader, writer) from the file at `in_path` into one at `out_path`.
template <class Codec>
std::int32_t crypt_file(std::u16string_view key, const platform::NativePath& in_path,
                        const platform::NativePath& out_path, const Codec& codec)
{
    return with_input(key, in_path, [&](File& input, std::span<const std::uint8_t> key_bytes) {
        ReadAhead pieces(reader_of(input), file_pipeline_shape, input.size());
        const format2::Reader reader = [&pieces](std::span<std::uint8_t> buffer) { return pieces.read(buffer); };
        return into_pending_output(input, out_path, PendingOutput::InputAtPath::refuse,
                                   [&](const auto& writer) { return codec(key_bytes, reader, writer); });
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

std::int32_t TSorvaneVault::EncryptString(std::u16string_view Key, std::u16string_view InString,
                                          std::u16string& OutString)
{
    OutString.clear();
    if (Key.empty())
        return result_empty_key;
    const Utf8Secret key(Key);
    const Utf8Secret plain(InString);
    std::string text;
    const Status status = format2::encrypt_text(key.bytes(), kdf_, plain.bytes(), text);
    OutString.assign(text.begin(), text.end()); // base64: ASCII only
    return result_of(status);
}

std::int32_t TSorvaneVault::DecryptString(std::u16string_view Key, std::u16string_view InString,
                                          std::u16string& OutString)
{
    OutString.clear();
    if (Key.empty())
        return result_empty_key;
    const Utf8Secret key(Key);
    // Base64 is ASCII: any other character makes the text invalid, as it should.
    std::string text(InString.size(), '\0');
    for (std::size_t i = 0; i < InString.size(); ++i)
        text[i] = InString[i] < 0x80 ? static_cast<char>(InString[i]) : '\x7f';
    std::vector<std::uint8_t> plain;
    const Status status = format2::decrypt_text(key.bytes(), text, plain);
    OutString = utf8_to_utf16({reinterpret_cast<const char*>(plain.data()), plain.size()});
    secure_zero(plain.data(), plain.size());
    return result_of(status);
}

std::int32_t TSorvaneVault::EncryptFile(std::u16string_view Key, const platform::NativePath& InPath,
                                        const platform::NativePath& OutPath)
{
    return crypt_file(Key, InPath, OutPath, [&](auto key, const auto& reader, const auto& writer) {
        return format2::encrypt(key, kdf_, reader, writer);
    });
}

std::int32_t TSorvaneVault::DecryptFile(std::u16string_view Key, const platform::NativePath& InPath,
                                        const platform::NativePath& OutPath)
{
    if (!IsVaultFile(InPath))
        return legacy_.DecryptFile(Key, InPath, OutPath);
    return crypt_file(Key, InPath, OutPath, format2::decrypt);
}

std::int32_t TSorvaneVault::UpgradeFile(std::u16string_view Key, const platform::NativePath& InPath,
                                        const platform::NativePath& OutPath)
{
    return with_input(Key, InPath, [&](File& input, std::span<const std::uint8_t> key) {
        LegacyReader legacy(Key, input);
        const auto matches = legacy.key_matches();
        if (!matches)
            return std::int32_t{result_input_unopenable};
        if (!*matches)
            return std::int32_t{result_key_check_mismatch};
        const format2::Reader plain = [&legacy](std::span<std::uint8_t> buffer) { return legacy.read(buffer); };
        return into_pending_output(input, OutPath, PendingOutput::InputAtPath::replace, [&](const auto& writer) {
            return format2::encrypt(key, kdf_, plain, writer);
        });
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

#pragma once
#include "io/progress.h"
#include "legacy/crypt_direction.h"
#include "platform/native_path.h"
#include "result_codes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane {

using io::Progress;

// Whether an operation that overwrites or replaces a file may do so when the file has
// other names (hard links). Overwriting changes what every name shows; replacing
// leaves the other names with the old contents. Either is refused unless allowed.
enum class OtherLinks { refuse, allow };

// The work behind the control: string and file encryption in the legacy format (legacy/),
// wiping and checksums.
// Texts arrive as UTF-16. Keys and texts are used in their 8-bit form (the ANSI code
// page); paths keep their full text. Binary results come back as upper-case hex text
// or as byte text (one character per byte), as the two properties choose. Paths also
// come in the platform's own form (NativePath), which POSIX callers use to name a file
// by its exact bytes.
//
// No secret outlives an operation: the digest buffer, which holds a checksum (for a key's
// text, the key's digest), is zeroed as each operation ends.
class TSorvane {
public:
    TSorvane() = default;
    TSorvane(const TSorvane&) = delete;
    TSorvane& operator=(const TSorvane&) = delete;

    std::u16string EncryptString(std::u16string_view Key, std::u16string_view InString);
    std::u16string DecryptString(std::u16string_view Key, std::u16string_view InString);
    std::int32_t EncryptFile(std::u16string_view Key, const platform::NativePath& InPath,
                             const platform::NativePath& OutPath, const Progress& progress = {});
    std::int32_t DecryptFile(std::u16string_view Key, const platform::NativePath& InPath,
                             const platform::NativePath& OutPath, const Progress& progress = {});
    std::int32_t WipeFile(const platform::NativePath& InPath, const Progress& progress = {},
                          OtherLinks other_links = OtherLinks::refuse);
    std::u16string StringChecksum(std::u16string_view InString);
    std::u16string FileChecksum(const platform::NativePath& InPath, const Progress& progress = {});

    // The same with paths that arrived as UTF-16 (the control's texts).
    std::int32_t EncryptFile(std::u16string_view Key, std::u16string_view InPath, std::u16string_view OutPath,
                             const Progress& progress = {})
    {
        return EncryptFile(Key, platform::native(InPath), platform::native(OutPath), progress);
    }
    std::int32_t DecryptFile(std::u16string_view Key, std::u16string_view InPath, std::u16string_view OutPath,
                             const Progress& progress = {})
    {
        return DecryptFile(Key, platform::native(InPath), platform::native(OutPath), progress);
    }
    std::int32_t WipeFile(std::u16string_view InPath, const Progress& progress = {})
    {
        return WipeFile(platform::native(InPath), progress);
    }
    std::u16string FileChecksum(std::u16string_view InPath, const Progress& progress = {})
    {
        return FileChecksum(platform::native(InPath), progress);
    }

    bool HexEncryptStrings() const { return hex_encrypt_strings_ != 0; }
    void SetHexEncryptStrings(bool value) { hex_encrypt_strings_ = value ? -1 : 0; }
    bool HexChecksum() const { return hex_checksum_ != 0; }
    void SetHexChecksum(bool value) { hex_checksum_ = value ? -1 : 0; }

private:
    // The SHA-256 of the text's 8-bit form into the digest buffer: a key's digest, or a
    // string's checksum.
    void DigestOf8bitForm(std::u16string_view text);
    std::u16string DigestText() const;

    std::array<std::uint8_t, 32> digest_{};
    std::int32_t hex_encrypt_strings_ = -1; // true is all bits set
    std::int32_t hex_checksum_ = -1;
};

} // namespace sorvane

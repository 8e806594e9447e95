#pragma once
#include "age/age.h"
#include "cipher_key.h"
#include "format2/header.h"
#include "platform/native_path.h"
#include "result_codes.h"
#include "sorvane.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// Format-2 work for the Vault object and the command-line tool: authenticated files and
// strings, decryption of both formats, and the way off the legacy format. Keys and
// texts keep every bit: format 2 takes a key's bytes (see CipherKey) and a text's
// UTF-8. Every member returns a result code:
//   0 success; -1 input unreadable (or a text with a lone surrogate); -2 output failed;
//   -3 wrong key (or, for UpgradeFile, no legacy file); -4 no key (empty, or text with
//   a lone surrogate); -5 damaged or changed, or an unknown version or key-derivation
//   setting; -6 not enough memory for the key derivation.
// Output takes the place of OutPath only once every tag verified. File members report
// progress to `progress` when one is given; a report that asks to stop ends them with -7
// and nothing written.
class TSorvaneVault {
public:
    std::int32_t EncryptString(const CipherKey& Key, std::u16string_view InString, std::u16string& OutString);
    // Reads format-2 text only: legacy strings carry nothing to tell a wrong key or a
    // changed text from the right one, so they are left to TSorvane.
    std::int32_t DecryptString(const CipherKey& Key, std::u16string_view InString, std::u16string& OutString);
    // The same for bytes as they are, whatever they hold: format-2 text from them, and
    // back. `Plain` may hold a secret; the caller wipes it.
    std::int32_t EncryptBytes(const CipherKey& Key, std::span<const std::uint8_t> Plain, std::string& OutText);
    std::int32_t DecryptBytes(const CipherKey& Key, std::string_view InText, std::vector<std::uint8_t>& Plain);

    std::int32_t EncryptFile(const CipherKey& Key, const platform::NativePath& InPath,
                             const platform::NativePath& OutPath, const Progress& progress = {});
    // A file that starts with the format-2 magic is read as format 2, an age file as one
    // sealed with a passphrase (the key's UTF-8), any other as legacy.
    std::int32_t DecryptFile(const CipherKey& Key, const platform::NativePath& InPath,
                             const platform::NativePath& OutPath, const Progress& progress = {});
    // A legacy file sealed again in format 2, without its plaintext reaching the disk.
    // OutPath may be InPath itself, which is then replaced in one step by a file with
    // its owner, group and permissions (where this process may set them); an InPath
    // with other hard links is then refused (-2) unless `other_links` allows it. A
    // format-2 file upgraded in place is already what was asked for: 0, and it is not
    // rewritten ("Already in format 2"); into another path it gives -3.
    std::int32_t UpgradeFile(const CipherKey& Key, const platform::NativePath& InPath,
                             const platform::NativePath& OutPath, const Progress& progress = {},
                             OtherLinks other_links = OtherLinks::refuse);
    // True when the file can be opened and is format 2 or age (binary or armored).
    static bool IsVaultFile(const platform::NativePath& InPath);
    // True when the file can be opened and starts with the format-2 magic.
    static bool IsFormat2File(const platform::NativePath& InPath);

    // age v1 to X25519 recipients. Recipients and identities come as a list of items (a
    // script's array, or one string): each recipient item holds "age1..." recipients
    // separated by white space or commas; each identity item holds "AGE-SECRET-KEY-1..."
    // identities the same way, or else is the path of an identity file in age-keygen's
    // format. Besides the codes above: -4 when the list holds no recipient or identity,
    // or one that does not parse, or an identity file that cannot be read; -3 when no
    // identity opens the file; -5 for any damage, or input that is not age.
    std::int32_t GenerateIdentity(std::u16string& Identity);
    std::int32_t RecipientOf(std::u16string_view Identity, std::u16string& Recipient);
    std::int32_t EncryptFileTo(std::span<const std::u16string> Recipients, const platform::NativePath& InPath,
                               const platform::NativePath& OutPath, const Progress& progress = {});
    std::int32_t DecryptFileWith(std::span<const std::u16string> Identities, const platform::NativePath& InPath,
                                 const platform::NativePath& OutPath, const Progress& progress = {});
    // Armored age text, its plaintext the text's UTF-8.
    std::int32_t EncryptStringTo(std::span<const std::u16string> Recipients, std::u16string_view Text,
                                 std::u16string& Armored);
    std::int32_t DecryptStringWith(std::span<const std::u16string> Identities, std::u16string_view Armored,
                                   std::u16string& Text);

    // The same with paths that arrived as UTF-16 (the control's texts).
    std::int32_t EncryptFile(const CipherKey& Key, std::u16string_view InPath, std::u16string_view OutPath,
                             const Progress& progress = {})
    {
        return EncryptFile(Key, platform::native(InPath), platform::native(OutPath), progress);
    }
    std::int32_t DecryptFile(const CipherKey& Key, std::u16string_view InPath, std::u16string_view OutPath,
                             const Progress& progress = {})
    {
        return DecryptFile(Key, platform::native(InPath), platform::native(OutPath), progress);
    }
    std::int32_t UpgradeFile(const CipherKey& Key, std::u16string_view InPath, std::u16string_view OutPath,
                             const Progress& progress = {})
    {
        return UpgradeFile(Key, platform::native(InPath), platform::native(OutPath), progress);
    }
    static bool IsVaultFile(std::u16string_view InPath) { return IsVaultFile(platform::native(InPath)); }
    std::int32_t EncryptFileTo(std::span<const std::u16string> Recipients, std::u16string_view InPath,
                               std::u16string_view OutPath, const Progress& progress = {})
    {
        return EncryptFileTo(Recipients, platform::native(InPath), platform::native(OutPath), progress);
    }
    std::int32_t DecryptFileWith(std::span<const std::u16string> Identities, std::u16string_view InPath,
                                 std::u16string_view OutPath, const Progress& progress = {})
    {
        return DecryptFileWith(Identities, platform::native(InPath), platform::native(OutPath), progress);
    }

    // scrypt's cost for new files and strings as log2 N (N = 2^KdfCost; r and p as in
    // format2::default_kdf): each step doubles time and memory; the default's is about
    // half a second and 64 MiB. SetKdfCost refuses a value outside the bounds every
    // reader accepts, format2::min_log2_n to format2::max_log2_n().
    unsigned KdfCost() const { return kdf_.log2_n; }
    bool SetKdfCost(unsigned log2_n);

private:
    std::int32_t DecryptAgeFile(const age::Keys& keys, const platform::NativePath& InPath,
                                const platform::NativePath& OutPath, const Progress& progress);

    format2::KdfParams kdf_ = format2::default_kdf;
    TSorvane legacy_;
};

} // namespace sorvane

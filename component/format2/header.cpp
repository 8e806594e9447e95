#include "header.h"

#include "sha256.h"

#include <algorithm>
#include <cstring>

namespace sorvane::format2 {
namespace {

// The checksum tells accidental damage to the header from a wrong key; the header is
// authenticated by every chunk's tag.
std::array<std::uint8_t, header_checksum_size> checksum_of(std::span<const std::uint8_t> bytes)
{
    std::uint8_t digest[TCE_sha256::digest_size];
    TCE_sha256 hash;
    hash.Init();
    hash.Update(bytes.data(), static_cast<std::uint32_t>(offset::checksum));
    hash.Final(digest);
    std::array<std::uint8_t, header_checksum_size> checksum;
    std::copy_n(digest, checksum.size(), checksum.begin());
    return checksum;
}

} // namespace

HeaderBytes serialise(const Header& header)
{
    HeaderBytes bytes{};
    std::copy(magic.begin(), magic.end(), bytes.begin());
    bytes[offset::version] = format_version;
    bytes[offset::kdf] = kdf_scrypt;
    bytes[offset::log2_n] = header.kdf.log2_n;
    bytes[offset::r] = header.kdf.r;
    bytes[offset::p] = header.kdf.p;
    std::copy(header.salt.begin(), header.salt.end(), bytes.begin() + offset::salt);
    std::copy(header.nonce_prefix.begin(), header.nonce_prefix.end(), bytes.begin() + offset::nonce_prefix);
    std::copy(header.key_check.begin(), header.key_check.end(), bytes.begin() + offset::key_check);
    const auto checksum = checksum_of(bytes);
    std::copy(checksum.begin(), checksum.end(), bytes.begin() + offset::checksum);
    return bytes;
}

bool starts_with_magic(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

Status parse(std::span<const std::uint8_t> bytes, Header& header)
{
    if (!starts_with_magic(bytes))
        return Status::not_format2;
    if (bytes.size() > offset::version && bytes[offset::version] != format_version)
        return Status::unsupported_version;
    if (bytes.size() < header_size)
        return Status::damaged;
    // Need not be constant time: the checksum is a hash of the header's public bytes,
    // with no key in it, so its time tells an attacker only what the file already shows.
    const auto checksum = checksum_of(bytes);
    if (!std::equal(checksum.begin(), checksum.end(), bytes.begin() + offset::checksum))
        return Status::damaged;
    header.kdf = {bytes[offset::log2_n], bytes[offset::r], bytes[offset::p]};
    if (bytes[offset::kdf] != kdf_scrypt || !within_bounds(header.kdf))
        return Status::parameters_refused;
    std::copy_n(bytes.begin() + offset::salt, salt_size, header.salt.begin());
    std::copy_n(bytes.begin() + offset::nonce_prefix, nonce_prefix_size, header.nonce_prefix.begin());
    std::copy_n(bytes.begin() + offset::key_check, key_check_size, header.key_check.begin());
    return Status::ok;
}

} // namespace sorvane::format2

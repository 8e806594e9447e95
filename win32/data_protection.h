#pragma once
// The Windows data-protection API (DPAPI): bytes sealed so that only the same user, or
// any user of the same machine, can open them again. No prompt is ever shown.
#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace win32 {

enum class ProtectionScope { current_user, local_machine };

// The protected blob of `plain`, or the failure's HRESULT.
HRESULT protect_data(std::span<const std::uint8_t> plain, ProtectionScope scope, std::vector<std::uint8_t>& blob);

// Bytes that the API allocated: zeroed and freed when they go.
class LocalBlob {
public:
    LocalBlob() = default;
    LocalBlob(LocalBlob&& other) noexcept;
    LocalBlob& operator=(LocalBlob&&) = delete;
    LocalBlob(const LocalBlob&) = delete;
    ~LocalBlob();

    std::span<const std::uint8_t> bytes() const { return {blob_.pbData, blob_.cbData}; }
    DATA_BLOB* put() { return &blob_; }

private:
    DATA_BLOB blob_{};
};

// Nothing when `blob` is damaged or was protected by another user or machine.
std::optional<LocalBlob> unprotect_data(std::span<const std::uint8_t> blob);

} // namespace win32

#include "age.h"

namespace sorvane::age {

Status encrypt_to(std::span<const Recipient>, Output, const format2::Reader&, const format2::Writer&)
{
    return Status::parameters_refused;
}

Status encrypt_with_passphrase(std::span<const std::uint8_t>, Output, const format2::Reader&, const format2::Writer&,
                               int)
{
    return Status::parameters_refused;
}

bool is_age_start(std::span<const std::uint8_t>)
{
    return false;
}

Status decrypt(const Keys&, const format2::Reader&, const format2::Writer&)
{
    return Status::damaged;
}

} // namespace sorvane::age

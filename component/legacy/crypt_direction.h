#pragma once

namespace sorvane {

enum class CryptDirection { encrypt, decrypt };

} // namespace sorvane

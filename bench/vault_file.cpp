// Format-2 file encryption and decryption exactly as the Vault object does them, for
// run-file-bench to time against OpenSSL (the command-line tool does not write format 2):
//   vault_file encrypt|decrypt KDF_COST IN OUT
// The key comes from the environment variable SORVANE_BENCH_KEY, never the command line.
#include "text/utf.h"
#include "vault.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    const char* key = std::getenv("SORVANE_BENCH_KEY");
    const std::string_view operation = argc == 5 ? argv[1] : "";
    sorvane::TSorvaneVault vault;
    if ((operation != "encrypt" && operation != "decrypt") || !key ||
        !vault.SetKdfCost(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)))) {
        std::fputs("usage: SORVANE_BENCH_KEY=... vault_file encrypt|decrypt KDF_COST IN OUT\n", stderr);
        return 64;
    }
    const auto in = sorvane::platform::NativePath::from_argument(argv[3]);
    const auto out = sorvane::platform::NativePath::from_argument(argv[4]);
    const std::u16string key_text = sorvane::utf8_to_utf16(key);
    const std::int32_t result =
        operation == "encrypt" ? vault.EncryptFile(key_text, in, out) : vault.DecryptFile(key_text, in, out);
    return result == 0 ? 0 : 1;
}

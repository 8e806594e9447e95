// DecryptFile on arbitrary file contents. Only a file that starts with the key check of
// the key may decrypt (result 0, 32 bytes shorter, and it encrypts back to the input);
// anything else is -3 and leaves no output.
#include "sorvane.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// In the working folder: libFuzzer ends with _Exit, so nothing can clean up after it;
// run-fuzzers runs it in build/fuzz and removes these folders.
const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::current_path() / ("scratch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return path;
}

std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// The seed corpus (tests/fuzz/corpus/decrypt_file_fuzzer) holds files of 0, 17 and 100
// bytes encrypted under this key by format_driver, and one that never was.
constexpr char16_t fuzz_key[] = u"fuzz key";

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto in = folder() / "in";
    const auto out = folder() / "out";
    const auto again = folder() / "again";
    std::filesystem::remove(out);
    {
        std::ofstream file(in, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    sorvane::TSorvane sorvane;
    const auto result = sorvane.DecryptFile(fuzz_key, in.u16string(), out.u16string());
    if (result == -3) {
        if (std::filesystem::exists(out))
            std::abort();
        return 0;
    }
    if (result != 0 || size < 32 || std::filesystem::file_size(out) != size - 32)
        std::abort();
    if (sorvane.EncryptFile(fuzz_key, out.u16string(), again.u16string()) != 0 ||
        contents(again) != std::string(reinterpret_cast<const char*>(data), size))
        std::abort();
    return 0;
}

// Lets format2_model.py drive the format-2 codec on files. Prints the status name.
//   format2_driver encrypt KEY_HEX LOG2_N R P IN OUT
//   format2_driver decrypt KEY_HEX IN OUT
// KEY_HEX is the key's UTF-8 bytes in hex. OUT gets whatever the codec released.
#include "stream.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using sorvane::format2::Status;

// Any value outside the listed cases prints "?".
const char* status_name(Status status)
{
    switch (status) {
    case Status::ok: return "ok";
    case Status::not_format2: return "not_format2";
    case Status::unsupported_version: return "unsupported_version";
    case Status::parameters_refused: return "parameters_refused";
    case Status::wrong_key: return "wrong_key";
    case Status::damaged: return "damaged";
    case Status::read_failed: return "read_failed";
    case Status::write_failed: return "write_failed";
    case Status::out_of_memory: return "out_of_memory";
    case Status::random_failed: return "random_failed";
    case Status::too_long: return "too_long";
    }
    return "?";
}

// Reads two characters at a time; a trailing odd character is dropped, and a non-hex pair makes
// std::stoul throw.
std::vector<std::uint8_t> from_hex(const std::string& hex)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Returns nullopt only on a stream error; at end of file the short count from gcount is returned,
// and it is 0 once the file is exhausted.
sorvane::io::Reader file_reader(std::ifstream& in)
{
    return [&in](std::span<std::uint8_t> buffer) -> std::optional<std::size_t> {
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        if (in.bad())
            return std::nullopt;
        return static_cast<std::size_t>(in.gcount());
    };
}

// Reports failure through the stream's state after the write, so an earlier failure also makes
// later writes report false.
sorvane::io::Writer file_writer(std::ofstream& out)
{
    return [&out](std::span<const std::uint8_t> data) {
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return static_cast<bool>(out);
    };
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Encrypt takes seven arguments and decrypt four; anything else prints usage and exits with 2.
    const bool encrypt = args.size() == 7 && args[0] == "encrypt";
    if (!encrypt && !(args.size() == 4 && args[0] == "decrypt")) {
        std::cerr << "usage: format2_driver encrypt KEY_HEX LOG2_N R P IN OUT | decrypt KEY_HEX IN OUT\n";
        return 2;
    }
    const auto key = from_hex(args[1]);
    // IN is always second from last and OUT last: indexes 5 and 6 for encrypt, 2 and 3 for
    // decrypt.
    std::ifstream in(args[args.size() - 2], std::ios::binary);
    // OUT is truncated up front, so it holds only what the codec releases on this run.
    std::ofstream out(args.back(), std::ios::binary | std::ios::trunc);
    Status status;
    if (encrypt) {
        // The three numbers are log2 N, r and p, each narrowed to one byte.
        const sorvane::format2::KdfParams kdf{static_cast<std::uint8_t>(std::stoul(args[2])),
                                              static_cast<std::uint8_t>(std::stoul(args[3])),
                                              static_cast<std::uint8_t>(std::stoul(args[4]))};
        status = sorvane::format2::encrypt(key, kdf, file_reader(in), file_writer(out));
    } else {
        status = sorvane::format2::decrypt(key, file_reader(in), file_writer(out));
    }
    // The exit code stays 0 whatever the status, so the caller reads the printed name instead.
    std::cout << status_name(status) << '\n';
    return 0;
}

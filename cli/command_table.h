#pragma once
// One entry for each command: what the parser, the help, the dispatch and the result
// lines know of it.
#include "result_codes.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sorvane {
class CipherKey;
}

namespace sorvane::cli {

class Runner;
struct Invocation;

enum class Command {
    encrypt_string,
    decrypt_string,
    encrypt_file,
    decrypt_file,
    reencrypt,
    wipe_file,
    checksum_string,
    checksum_file,
    keygen,
    protect,
    unprotect,
    help,
    version,
};

// What a command is, as far as the options shared by several commands care.
enum CommandTrait : unsigned {
    keyed = 1u << 0, // takes a key, unless recipients or identities stand for it
    file_crypt = 1u << 1, // encrypts or decrypts IN into OUT
    seals = 1u << 2, // writes new encrypted data, whose key it derives
    writes_legacy = 1u << 3, // may write the legacy format instead
    several_files = 1u << 4, // FILE... with --suffix or --output-dir
    byte_text = 1u << 5, // a result as raw bytes instead of text
    reports_files = 1u << 6, // a result line for each file
    to_recipients = 1u << 7, // encrypts to age recipients
    with_identities = 1u << 8, // decrypts age with identities
};

struct CommandSpec {
    std::string_view name;
    Command command;
    std::string_view operands_synopsis;
    std::size_t fewest_operands;
    std::size_t most_operands; // 0: no limit
    std::string_view summary;
    std::string_view details;
    unsigned traits;
    std::optional<FileOperation> operation; // what it does, which says how its results read
    int (Runner::*run)(const CipherKey& key);
    // The command's own conflicts of options and operands, for the parser; null for none.
    std::optional<std::string> (*conflict)(Invocation& invocation);
};

constexpr unsigned bit(Command command) { return 1u << static_cast<unsigned>(command); }

// Every command (help and --version aside), in the order the help lists them.
std::span<const CommandSpec> commands();

// The command of that name, "upgrade" being reencrypt's other name; null when none.
const CommandSpec* find_command(std::string_view name);
const CommandSpec& spec_of(Command command);
// The bits (see bit()) of the commands that have every trait given.
unsigned commands_with(unsigned traits);

} // namespace sorvane::cli

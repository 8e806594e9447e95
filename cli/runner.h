#pragma once
// The work of each command, once its command line is read and its keys are had. The
// command table names the member that runs each command.
#include "age_keys.h"
#include "checksum_check.h"
#include "command_line.h"
#include "crypt_one_file.h"
#include "progress_bar.h"
#include "sorvane.h"
#include "vault.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sorvane::cli {

class Runner {
public:
    Runner(const Invocation& invocation, const AgeKeys& age_keys);

    // Runs the command; its exit status back.
    int run(const CipherKey& key);

    // One for each command.
    int encrypt_string(const CipherKey& key);
    int decrypt_string(const CipherKey& key);
    int crypt_file(const CipherKey& key);
    int wipe_files(const CipherKey& key);
    int checksum_string(const CipherKey& key);
    int checksum_files(const CipherKey& key);
    int keygen(const CipherKey& key);
    int protect(const CipherKey& key);
    int unprotect(const CipherKey& key);

private:
    // A path names exactly what the user gave: its own bytes on POSIX.
    static platform::NativePath path(const std::string& name) { return platform::NativePath::from_argument(name); }
    // Raw bytes for --bytes, otherwise the text as UTF-8 on a line of its own.
    static void print_result(std::u16string_view result, bool raw_bytes);

    // The one optional operand of a command that reads standard input without it.
    std::string source_operand() const
    {
        return invocation_.operands.empty() ? std::string(standard_stream_name) : invocation_.operands[0];
    }

    OtherLinks other_links() const { return invocation_.force ? OtherLinks::allow : OtherLinks::refuse; }
    // What the command does, which says how its results read.
    FileOperation operation() const;

    // string_commands.cpp
    std::string text_operand_bytes();
    std::u16string text_operand();
    int encrypt_string_to_recipients();
    int decrypt_string_with_identities();
    int report_string_failure(std::int32_t code) const;

    // file_commands.cpp
    int wipe_file(const std::string& name);
    int already_format2(const std::string& in, const std::string& out);

    // checksum_commands.cpp
    std::optional<std::u16string> file_digest(const std::string& name);
    void digests_of(const std::vector<std::string>& names, const DeliverDigestText& deliver);
    std::string digest_line(const std::string& digest, const std::string& name) const;

    // A result code becomes the exit status, and its meaning goes to standard error, on
    // a line of its own once the bar is gone. A failure names the file and what the
    // system said (the latest recorded cause unless given). A success is told only
    // under --verbose, naming the file when there are several.
    int report(std::int32_t code, const std::string& name, bool several,
               const std::optional<std::string>& given_cause = std::nullopt);
    Progress progress();

    const Invocation& invocation_;
    const AgeOptions age_;
    TSorvane sorvane_;
    TSorvaneVault vault_; // format-2 strings
    std::optional<ProgressBar> bar_;
};

} // namespace sorvane::cli

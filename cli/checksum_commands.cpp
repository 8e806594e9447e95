#include "runner.h"

#include "console.h"
#include "multi_checksum.h"
#include "sha256.h"
#include "sha256sum_lines.h"
#include "standard_output.h"
#include "platform/platform.h"
#include "text/hex_text.h"
#include "text/utf.h"

#include <algorithm>
#include <iostream>

namespace sorvane::cli {
namespace {

std::string lower_case(std::u16string_view hex)
{
    std::string text = utf16_to_utf8(hex);
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return text;
}

std::string upper_case(std::string hex)
{
    std::ranges::transform(hex, hex.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return hex;
}

// Standard input's digest in lower-case hex; nothing when it cannot be read.
std::optional<std::string> standard_input_digest()
{
    platform::clear_failure_cause();
    const io::Reader read = standard_input_reader();
    TCE_sha256 hash;
    hash.Init();
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
        const auto got = read(buffer);
        if (!got) {
            platform::record_system_failure_cause();
            return std::nullopt;
        }
        if (*got == 0)
            break;
        hash.Update(buffer.data(), static_cast<std::uint32_t>(*got));
    }
    std::uint8_t digest[TCE_sha256::digest_size];
    hash.Final(digest);
    return lower_case(hex_text(digest, sizeof digest));
}

} // namespace

// The digest of a file, or nothing with the cause kept by the platform layer.
std::optional<std::u16string> Runner::file_digest(const std::string& name)
{
    platform::clear_failure_cause();
    std::u16string checksum = sorvane_.FileChecksum(path(name), progress());
    bar_.reset();
    if (checksum.empty())
        return std::nullopt;
    return checksum;
}

// Each file's digest in lower-case hex, or nothing with the cause, handed over in the
// order of the names; "-" is standard input, read where it stands. One file is
// hashed as ever, under the progress bar; several are hashed together, one per core,
// two at a time on each when there are more.
void Runner::digests_of(const std::vector<std::string>& names, const DeliverDigestText& deliver)
{
    std::vector<std::size_t> files;
    std::vector<std::optional<std::string>> stream_digests(names.size());
    std::vector<std::string> stream_causes(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != standard_stream_name) {
            files.push_back(i);
            continue;
        }
        stream_digests[i] = standard_input_digest();
        stream_causes[i] = platform::last_failure_cause();
    }
    std::size_t delivered = 0;
    const auto deliver_streams_before = [&](std::size_t end) {
        for (; delivered < end; ++delivered)
            deliver(delivered, stream_digests[delivered], stream_causes[delivered]);
    };
    if (files.size() == 1) {
        const auto digest = file_digest(names[files[0]]);
        deliver_streams_before(files[0]);
        deliver(files[0], digest ? std::optional(lower_case(*digest)) : std::nullopt, platform::last_failure_cause());
        delivered = files[0] + 1;
    } else if (!files.empty()) {
        std::vector<platform::NativePath> paths;
        paths.reserve(files.size());
        for (const std::size_t index : files)
            paths.push_back(path(names[index]));
        sorvane::checksum_files(paths, checksum_workers(paths.size()), [&](std::size_t k, const FileDigest& result) {
            const auto& digest = result.digest;
            deliver_streams_before(files[k]);
            deliver(files[k],
                    digest ? std::optional(lower_case(hex_text(digest->data(), digest->size()))) : std::nullopt,
                    result.failure_cause);
            delivered = files[k] + 1;
        });
    }
    deliver_streams_before(names.size());
}

// The line that shows a digest: sha256sum's, BSD's with --tag, or the control's
// upper-case digest alone with --bare.
std::string Runner::digest_line(const std::string& digest, const std::string& name) const
{
    if (invocation_.bare)
        return upper_case(digest);
    return invocation_.bsd_tag ? bsd_tag_line(digest, name) : sha256sum_line(digest, name);
}

int Runner::checksum_files(const CipherKey&)
{
    const auto& names = invocation_.operands;
    const DigestsOf digests = [this](const auto& listed, const auto& deliver) { digests_of(listed, deliver); };
    if (invocation_.check)
        return check_listed_digests(names,
                                    {.quiet = invocation_.quiet,
                                     .status_only = invocation_.status_only,
                                     .strict = invocation_.strict,
                                     .warn = invocation_.warn,
                                     .ignore_missing = invocation_.ignore_missing},
                                    digests);
    if (invocation_.bytes) { // one FILE: the control's raw digest
        const auto digest = file_digest(names[0]);
        if (!digest)
            return report(result_input_unopenable, names[0], false);
        print_result(*digest, true);
        return 0;
    }
    int status = 0;
    digests(names, [&](std::size_t index, const std::optional<std::string>& digest, const std::string& cause) {
        if (digest)
            std::cout << digest_line(*digest, names[index]) << '\n';
        else
            status = report(result_input_unopenable,
                            names[index] == standard_stream_name ? "standard input" : names[index], false, cause);
    });
    return status;
}

} // namespace sorvane::cli

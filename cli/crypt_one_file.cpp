/*
 * Carries out one encrypt, decrypt or upgrade for crypt_one_file, choosing between a file-to-file
 * path and a path where standard input or output is one end. Each path picks a codec: age when
 * recipients, a passphrase or identities call for it, or when a decrypted input starts as age;
 * otherwise format 2 through the vault, or legacy. Decryption tells age from other input by its
 * first bytes. A decrypt to a file reads the mode to give it before anything is written and
 * applies it only on success. Exceptions thrown anywhere inside become result codes.
 */
#include "crypt_one_file.h"

#include "console.h"
#include "io/file_operation.h"
#include "io/filler.h"
#include "platform/platform.h"
#include "stream_crypt.h"
#include "vault.h"

#include <exception>
#include <new>
#include <optional>
#include <vector>

namespace sorvane::cli {
namespace {

// No tree end, so links are followed along the whole path.
platform::NativePath path(const std::string& name) { return argument_path(name); }

// A file whose start cannot be read counts as not age and takes the non-age path.
bool file_starts_as_age(const platform::NativePath& in_path)
{
    const auto start = io::start_of_file(in_path, age::start_size);
    return start && age::is_age_start(*start);
}

// Recipients take precedence and the key is then unused. Otherwise the key is the passphrase, and
// an unusable one is refused before anything is read.
std::int32_t encrypt_age(const CipherKey& key, const AgeOptions& options, const Reader& reader, const Writer& writer)
{
    const age::Output output{.armor = options.armor};
    if (!options.recipients.empty())
        return result_of_age(age::encrypt_to(options.recipients, output, reader, writer));
    if (!key.usable())
        return result_empty_key;
    return result_of_age(age::encrypt_with_passphrase(key.bytes(), output, reader, writer, options.work_factor));
}

// With identities, age only. With a key, age with a passphrase when the input starts as
// age, otherwise format 2 or legacy as ever.
std::int32_t decrypt_age_or_any(const CipherKey& key, const AgeOptions& options, const Reader& reader,
                                const Writer& writer)
{
    if (!options.identities.empty())
        return result_of_age(age::decrypt({.identities = options.identities, .passphrase = {}}, reader, writer));
    if (!key.usable())
        return result_empty_key;
    // The start is consumed from the reader, and prefixed_reader puts it back in front, so either
    // decoder sees the whole input even when it is standard input, which cannot be rewound.
    auto start = io::read_start(reader, age::start_size);
    if (!start)
        return result_input_unopenable;
    const bool age_input = age::is_age_start(*start);
    const Reader whole = io::prefixed_reader(std::move(*start), reader);
    if (!age_input)
        return decrypt_any(key, whole, writer);
    return result_of_age(age::decrypt({.identities = {}, .passphrase = key.bytes()}, whole, writer));
}

// Between two files: the component's own file paths, which keep the output's place
// and, for reencrypt, may replace the input.
std::int32_t crypt_between_files(FileOperation operation, const CipherKey& key, const std::string& in,
                                 const std::string& out, const FileCryptOptions& options)
{
    const auto in_path = argument_path(in, options.in_tree_end);
    const auto out_path = argument_path(out, options.out_tree_end);
    // Encryption goes to age when recipients or a passphrase are set. Decryption does so with
    // identities, or with a usable key and an input that starts as age. An upgrade never does.
    const bool age_work = operation == FileOperation::encrypt
                              ? options.age.encrypts()
                              : operation == FileOperation::decrypt &&
                                    (!options.age.identities.empty() || (key.usable() && file_starts_as_age(in_path)));
    if (age_work)
        return io::run_file_codec(in_path, out_path, platform::PendingOutput::InputAtPath::refuse, options.progress,
                                  [&](const Reader& reader, const Writer& writer) {
                                      return operation == FileOperation::encrypt
                                                 ? encrypt_age(key, options.age, reader, writer)
                                                 : decrypt_age_or_any(key, options.age, reader, writer);
                                  });
    if (operation == FileOperation::encrypt && options.legacy)
        return TSorvane().EncryptFile(key.text(), in_path, out_path, options.progress);
    // The cost is set before any of the three vault calls.
    TSorvaneVault vault;
    vault.SetKdfCost(options.kdf.log2_n);
    if (operation == FileOperation::encrypt)
        return vault.EncryptFile(key, in_path, out_path, options.progress);
    if (operation == FileOperation::decrypt)
        return vault.DecryptFile(key, in_path, out_path, options.progress);
    // Only upgrade remains here.
    return vault.UpgradeFile(key, in_path, out_path, options.progress, options.other_links);
}

// The stream counterpart of crypt_between_files, in the same order of choices; an upgrade of a
// stream reseals legacy input.
std::int32_t run_codec(FileOperation operation, const CipherKey& key, const FileCryptOptions& options,
                       const Reader& reader, const Writer& writer)
{
    if (operation == FileOperation::encrypt) {
        if (options.age.encrypts())
            return encrypt_age(key, options.age, reader, writer);
        return options.legacy ? encrypt_legacy(key, reader, writer) : encrypt_format2(key, options.kdf, reader, writer);
    }
    if (operation == FileOperation::decrypt)
        return decrypt_age_or_any(key, options.age, reader, writer);
    return reseal_legacy(key, options.kdf, reader, writer);
}

// A standard stream at one end or both.
std::int32_t crypt_streams(FileOperation operation, const CipherKey& key, const std::string& in, const std::string& out,
                           const FileCryptOptions& options)
{
    // Recipients or identities need no key. Otherwise an unusable key is refused before any input
    // is opened or output begun.
    const bool keyless = !options.age.recipients.empty() || !options.age.identities.empty();
    if (!keyless && !key.usable())
        return result_empty_key;
    std::optional<platform::File> input_file;
    if (in != standard_stream_name) {
        input_file = platform::File::open_for_reading(path(in));
        if (!input_file)
            return result_input_unopenable;
    }
    // Progress is reported only when the input is a file.
    const Reader reader = input_file ? io::reader_of(*input_file, options.progress) : standard_input_reader();
    if (out == standard_stream_name)
        return run_codec(operation, key, options, reader, standard_output_writer());

    // Here IN is standard input: no file that OUT could be.
    auto output = platform::PendingOutput::begin(path(out));
    if (!output)
        return result_output_failed;
    // commit runs only after the codec succeeds.
    if (const std::int32_t code = run_codec(operation, key, options, reader, io::writer_of(*output));
        code != result_success)
        return code;
    return output->commit() ? result_success : result_output_failed;
}

} // namespace

// The default npos, or any tree_end at or past the end, leaves no limit. For "é/x" with tree_end
// 3, the prefix "é/" is 3 bytes but 2 UTF-16 units on Windows, and 2 is what is passed.
platform::NativePath argument_path(const std::string& name, std::size_t tree_end)
{
    auto native = platform::NativePath::from_argument(name);
    if (tree_end >= name.size())
        return native;
    // Counted in the system's own units (UTF-16 on Windows), not in the argument's bytes.
    return native.with_no_links_after(platform::NativePath::from_argument(name.substr(0, tree_end)).text().size());
}

// The mode is read before the output is written, so an existing OUT gives its own mode and not the
// new file's. Only a decrypt to a file gets one, and it is applied only on success.
std::int32_t crypt_one_file(FileOperation operation, const CipherKey& key, const std::string& in,
                            const std::string& out, const FileCryptOptions& options)
{
    // Whatever fails in one file is that file's result, never the end of a run.
    try {
        const auto plaintext_mode =
            operation == FileOperation::decrypt && out != standard_stream_name ? plaintext_mode_for(out) : std::nullopt;
        const std::int32_t code = in != standard_stream_name && out != standard_stream_name
                                      ? crypt_between_files(operation, key, in, out, options)
                                      : crypt_streams(operation, key, in, out, options);
        if (code == result_success && plaintext_mode)
            give_mode(out, *plaintext_mode);
        return code;
    } catch (const std::bad_alloc&) {
        return result_out_of_memory;
    } catch (const std::exception& error) {
        platform::record_failure_cause(error.what());
        return result_input_unopenable;
    }
}

} // namespace sorvane::cli

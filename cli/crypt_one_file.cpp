#include "crypt_one_file.h"

#include "console.h"
#include "platform/platform.h"
#include "stream_crypt.h"
#include "vault.h"

#include <exception>
#include <new>
#include <optional>

namespace sorvane::cli {
namespace {

platform::NativePath path(const std::string& name) { return platform::NativePath::from_argument(name); }

// Between two files: the component's own file paths, which keep the output's place
// and, for reencrypt, may replace the input.
std::int32_t crypt_between_files(FileWork work, const CipherKey& key, const std::string& in,
                                 const std::string& out, const FileCryptOptions& options)
{
    const auto in_path = path(in).with_no_links_after(options.in_tree_end);
    if (work == FileWork::encrypt && options.legacy)
        return TSorvane().EncryptFile(key.text(), in_path, path(out), options.progress);
    TSorvaneVault vault;
    vault.SetKdfCost(options.kdf.log2_n);
    switch (work) {
    case FileWork::encrypt:
        return vault.EncryptFile(key, in_path, path(out), options.progress);
    case FileWork::decrypt:
        return vault.DecryptFile(key, in_path, path(out), options.progress);
    case FileWork::reencrypt:
        break;
    }
    return vault.UpgradeFile(key, in_path, path(out), options.progress, options.other_links);
}

std::int32_t run_codec(FileWork work, const CipherKey& key, const FileCryptOptions& options, const Reader& reader,
                       const Writer& writer)
{
    switch (work) {
    case FileWork::encrypt:
        return options.legacy ? encrypt_legacy(key, reader, writer)
                              : encrypt_format2(key, options.kdf, reader, writer);
    case FileWork::decrypt:
        return decrypt_any(key, reader, writer);
    case FileWork::reencrypt:
        break;
    }
    return reseal_legacy(key, options.kdf, reader, writer);
}

// A standard stream at one end or both.
std::int32_t crypt_streams(FileWork work, const CipherKey& key, const std::string& in, const std::string& out,
                           const FileCryptOptions& options)
{
    if (!key.usable())
        return result_empty_key;
    std::optional<platform::File> input_file;
    if (in != standard_stream_name) {
        input_file = platform::File::open_for_reading(path(in));
        if (!input_file)
            return result_input_unopenable;
    }
    const Reader reader = input_file ? io::reader_of(*input_file, options.progress) : standard_input_reader();
    if (out == standard_stream_name)
        return run_codec(work, key, options, reader, standard_output_writer());

    // Here IN is standard input: no file that OUT could be.
    auto output = platform::PendingOutput::begin(path(out));
    if (!output)
        return result_output_failed;
    if (const std::int32_t code = run_codec(work, key, options, reader, io::writer_of(*output)); code != result_success)
        return code;
    return output->commit() ? result_success : result_output_failed;
}

} // namespace

std::int32_t crypt_one_file(FileWork work, const CipherKey& key, const std::string& in, const std::string& out,
                            const FileCryptOptions& options)
{
    // Whatever fails in one file is that file's result, never the end of a run.
    try {
        if (in != standard_stream_name && out != standard_stream_name)
            return crypt_between_files(work, key, in, out, options);
        return crypt_streams(work, key, in, out, options);
    } catch (const std::bad_alloc&) {
        return result_out_of_memory;
    } catch (const std::exception& error) {
        platform::record_failure_cause(error.what());
        return result_input_unopenable;
    }
}

} // namespace sorvane::cli

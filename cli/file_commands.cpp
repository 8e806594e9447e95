#include "runner.h"

#include "batch.h"
#include "console.h"
#include "existing_output.h"
#include "platform/platform.h"

#include <iostream>

namespace sorvane::cli {

int Runner::crypt_file(const CipherKey& key)
{
    if (invocation_.several_files())
        return run_batch(invocation_, key, age_);
    const std::string& in = invocation_.operands[0];
    const std::string& out = invocation_.operands.size() > 1 ? invocation_.operands[1] : in;
    if (operation() == FileOperation::upgrade && in != standard_stream_name && TSorvaneVault::IsFormat2File(path(in)))
        return already_format2(in, out);
    if (const auto refusal = existing_output_refusal(command_name(invocation_.command), in, out, invocation_.force)) {
        std::cerr << *refusal;
        return exit_cannot_create;
    }
    platform::clear_failure_cause();
    const auto code = crypt_one_file(operation(), key, in, out,
                                     {.legacy = invocation_.legacy,
                                      .kdf = kdf_of(invocation_),
                                      .progress = progress(),
                                      .other_links = other_links(),
                                      .age = age_});
    if (code == result_output_failed)
        return report(code, out == standard_stream_name ? "standard output" : out, false);
    return report(code, in == standard_stream_name ? "standard input" : in, false);
}

// Nothing to upgrade. In place that is what was asked for; into another file it is
// not, and a script that goes on to delete IN must learn that OUT was not made.
int Runner::already_format2(const std::string& in, const std::string& out)
{
    if (out == in) {
        if (invocation_.verbose)
            std::cerr << "Already in format 2, nothing to do: " << in << '\n';
        return 0;
    }
    std::cerr << "sorvane: reencrypt: " << in << " is already in format 2; nothing was written to " << out << '\n';
    return -result_input_unopenable;
}

int Runner::wipe_files(const CipherKey&)
{
    int status = 0;
    for (const auto& name : invocation_.operands) {
        const int result = wipe_file(name);
        status = status == 0 ? result : status;
    }
    return status;
}

// --force also wipes a read-only file, as shred -f does: it may be written first.
int Runner::wipe_file(const std::string& name)
{
    platform::clear_failure_cause();
    if (invocation_.force)
        make_writable(name);
    Progress on_pass = progress();
    if (invocation_.verbose) {
        // The wipe reports once at the end of each pass.
        on_pass = [this, name, pass = 0, bar = std::move(on_pass)](std::uint64_t done, std::uint64_t total) mutable {
            if (bar_)
                bar_->clear();
            std::cerr << "sorvane: wipe-file: " << name << ": pass " << ++pass << "/3 done\n";
            if (bar)
                bar(done, total);
        };
    }
    return report(sorvane_.WipeFile(path(name), on_pass, other_links()), name, invocation_.operands.size() > 1);
}

} // namespace sorvane::cli

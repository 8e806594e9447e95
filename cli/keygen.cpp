/*
 * Implements keygen: a new age identity, or the recipients of existing ones. make_identity
 * generates an identity and renders it with a UTC creation time and its public key as comment
 * lines. It sends that text to standard output or, through write_new_file, to a new private file.
 * print_recipients reads identity text from a file or standard input, parses it, and prints one
 * recipient per identity. Strings that hold secret text are wiped by WipeOnExit when they leave
 * scope, on every return path.
 */
#include "keygen.h"

#include "age/keys.h"
#include "console.h"
#include "key_source.h"
#include "platform/platform.h"
#include "run.h"
#include "secret_bytes.h"

#include <cerrno>
#include <ctime>
#include <iostream>
#include <iterator>
#include <system_error>

namespace sorvane::cli {
namespace {

// RFC 3339, in UTC: the same on every platform, whatever its time zone.
std::string current_time_text()
{
    const std::time_t now = std::time(nullptr);
    // Sized by the example string: twenty characters plus the terminator, which the format exactly
    // fills for a four-digit year.
    char text[sizeof "2000-01-01T00:00:00Z"] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return text;
}

// The identity file as age-keygen writes it. Secret: the caller wipes it.
std::string identity_file_text(const age::Identity& identity)
{
    std::string text = "# created: " + current_time_text() + "\n# public key: " + identity.recipient().text() + "\n";
    std::string secret = identity.text();
    WipeOnExit wipe_secret(secret);
    // Reserving first means the append never reallocates, which would leave an unwiped copy of the
    // secret in the freed buffer.
    text.reserve(text.size() + secret.size() + 1); // no copies left behind by growing
    text.append(secret).append("\n");
    return text;
}

int write_new_file(const std::string& name, const std::string& text)
{
    OutputFile file = create_private_file(name);
    if (!file) {
        const std::string cause = std::generic_category().message(errno);
        // EEXIST gets its own note, since the file is only ever made new.
        std::cerr << "sorvane: keygen: cannot make " << name << ": " << cause
                  << (errno == EEXIST ? " (an existing file is never replaced)" : "") << '\n';
        // Status 2 is the table's "output file unusable".
        return 2;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // fclose is checked too, because buffered data may fail to reach the file only when it is
    // flushed at close. release hands the handle to fclose so that `file` does not close it again.
    if (written && std::fclose(file.release()) == 0)
        return 0;
    std::cerr << "sorvane: keygen: cannot write " << name << ": " << std::generic_category().message(errno) << '\n';
    // Closes the handle, if still held, before the partial file is deleted.
    file.reset();
    platform::delete_file(platform::NativePath::from_argument(name)); // half an identity is of no use
    return 2;
}

} // namespace

int make_identity(const std::optional<std::string>& output)
{
    const auto identity = age::Identity::generate();
    if (!identity) {
        std::cerr << "sorvane: keygen: the system's random generator failed\n";
        return 2;
    }
    std::string text = identity_file_text(*identity);
    WipeOnExit wipe_text(text);
    if (!output) {
        // Without an output file the whole text goes to standard output; its comment line already
        // carries the public key, so nothing goes to standard error.
        std::cout << text;
        return 0;
    }
    const int status = write_new_file(*output, text);
    if (status == 0)
        std::cerr << "Public key: " << identity->recipient().text() << '\n';
    return status;
}

int print_recipients(const std::string& source)
{
    std::string text;
    WipeOnExit wipe_text(text);
    if (source == "-") {
        // Standard input is read to its end with no size limit, unlike read_secret_file's 1 MiB
        // cap on a named file.
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else if (const auto error = read_secret_file(source, "identity file", text)) {
        std::cerr << "sorvane: keygen: " << error->message << '\n';
        // A missing or unreadable identity file exits 1 here, whatever status the KeyFailure
        // carries.
        return 1;
    }
    const auto identities = age::parse_identities(text);
    if (!identities) {
        std::cerr << "sorvane: keygen: " << (source == "-" ? "standard input" : source)
                  << " is not a list of age identities (AGE-SECRET-KEY-1...), one a line\n";
        // exit_bad_text is the status the table documents for keygen -y on a FILE that holds no
        // list of identities.
        return exit_bad_text;
    }
    for (const age::Identity& identity : *identities)
        std::cout << identity.recipient().text() << '\n';
    return 0;
}

} // namespace sorvane::cli

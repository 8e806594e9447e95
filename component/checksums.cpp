// StringChecksum and FileChecksum: the SHA-256 digest as hex or byte text, or an empty
// string when there is nothing to report (an empty text, a file that cannot be read).
#include "io/pipeline.h"
#include "platform/platform.h"
#include "secret_bytes.h"
#include "sha256.h"
#include "sorvane.h"
#include "io/file_streams.h"

namespace sorvane {

std::u16string TSorvane::StringChecksum(std::u16string_view InString)
{
    if (InString.empty())
        return {};
    const ZeroOnExit forget_digest(digest_.data(), digest_.size());
    DigestOf8bitForm(InString);
    return DigestText();
}

std::u16string TSorvane::FileChecksum(const platform::NativePath& InPath, const Progress& progress)
{
    auto file = platform::File::open_for_reading(InPath);
    if (!file)
        return {};
    const std::uint64_t total = progress ? file->size().value_or(0) : 0;
    std::uint64_t done = 0;
    TCE_sha256 hash;
    hash.Init();
    io::ReadAhead pieces(io::reader_of(*file), io::file_pipeline_shape, file->size());
    do {
        const auto piece = pieces.next();
        if (!piece)
            return {}; // a checksum of part of the file would be a wrong answer
        hash.Update(piece->data(), static_cast<std::uint32_t>(piece->size()));
        done += piece->size();
        if (progress)
            progress(done, total);
    } while (!pieces.at_end());
    file->close();
    const ZeroOnExit forget_digest(digest_.data(), digest_.size());
    hash.Final(digest_.data());
    return DigestText();
}

} // namespace sorvane

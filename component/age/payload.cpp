#include "payload.h"

#include "chacha20_poly1305.h"
#include "io/filler.h"
#include "hkdf.h"
#include "secret_bytes.h"

#include <optional>
#include <string_view>
#include <vector>

namespace sorvane::age {
namespace {

constexpr std::size_t tag_size = chacha20_poly1305::tag_bytes;
constexpr std::size_t sealed_chunk_size = chunk_size + tag_size;

using ChunkNonce = std::array<std::uint8_t, chacha20_poly1305::nonce_bytes>;

// Wiped on destruction, as the file key it derives from.
class PayloadKey {
public:
    PayloadKey(FileKey file_key, std::span<const std::uint8_t> nonce)
    {
        static constexpr std::string_view info = "payload";
        hkdf_sha256(file_key, nonce, std::span(reinterpret_cast<const std::uint8_t*>(info.data()), info.size()),
                    std::span(key_.data(), key_.size()));
    }
    std::span<const std::uint8_t, chacha20_poly1305::key_bytes> bytes() const
    {
        return std::span<const std::uint8_t, chacha20_poly1305::key_bytes>(key_.data(), key_.size());
    }

private:
    SecretBytes key_{chacha20_poly1305::key_bytes};
};

ChunkNonce chunk_nonce(std::uint64_t counter, bool last)
{
    ChunkNonce nonce{};
    for (std::size_t i = 0; i < 8; ++i)
        nonce[10 - i] = static_cast<std::uint8_t>(counter >> (8 * i));
    nonce[11] = last ? 1 : 0;
    return nonce;
}

// Cuts an input into pieces of a fixed size, and tells whether each is the last: a
// piece that fills its buffer is the last only when nothing follows, which takes
// one byte read ahead.
class Pieces {
public:
    explicit Pieces(const io::Reader& reader) : filler_(reader) {}

    // The piece's length; nothing when reading failed.
    std::optional<std::size_t> next(std::span<std::uint8_t> buffer, bool& last)
    {
        std::size_t filled = 0;
        if (has_ahead_) {
            buffer[0] = ahead_;
            has_ahead_ = false;
            filled = 1;
        }
        const auto got = filler_.fill(buffer.subspan(filled));
        if (!got)
            return std::nullopt;
        filled += *got;
        last = filled < buffer.size();
        if (!last) {
            std::uint8_t next = 0;
            const auto peeked = filler_.fill(std::span(&next, 1));
            if (!peeked)
                return std::nullopt;
            last = *peeked == 0;
            has_ahead_ = !last;
            ahead_ = next;
        }
        return filled;
    }

private:
    io::Filler filler_;
    bool has_ahead_ = false;
    std::uint8_t ahead_ = 0;
};

} // namespace

Status encrypt_payload(FileKey file_key, const std::array<std::uint8_t, payload_nonce_size>& nonce,
                       const io::Reader& reader, const io::Writer& writer)
{
    if (!writer(nonce))
        return Status::write_failed;
    const PayloadKey key(file_key, nonce);
    SecretBytes chunk(sealed_chunk_size);
    Pieces pieces(reader);
    for (std::uint64_t counter = 0;; ++counter) {
        bool last = false;
        const auto got = pieces.next(std::span(chunk.data(), chunk_size), last);
        if (!got)
            return Status::read_failed;
        chacha20_poly1305::seal(key.bytes(), chunk_nonce(counter, last), {}, std::span(chunk.data(), *got),
                                chunk.data(), chunk.data() + *got);
        if (!writer(std::span(chunk.data(), *got + tag_size)))
            return Status::write_failed;
        if (last)
            return Status::ok;
    }
}

Status decrypt_payload(FileKey file_key, const io::Reader& reader, const io::Writer& writer)
{
    std::array<std::uint8_t, payload_nonce_size> nonce{};
    const auto got_nonce = io::Filler(reader).fill(nonce);
    if (!got_nonce)
        return Status::read_failed;
    if (*got_nonce < nonce.size())
        return Status::damaged;
    const PayloadKey key(file_key, nonce);
    std::vector<std::uint8_t> sealed(sealed_chunk_size);
    SecretBytes plain(chunk_size);
    Pieces pieces(reader);
    for (std::uint64_t counter = 0;; ++counter) {
        bool last = false;
        const auto got = pieces.next(sealed, last);
        if (!got)
            return Status::read_failed;
        // An empty final chunk is only sound as the whole of an empty payload.
        if (*got < tag_size || (*got == tag_size && counter > 0))
            return Status::damaged;
        const std::size_t plain_size = *got - tag_size;
        const auto open_as = [&](bool final) {
            return chacha20_poly1305::open(key.bytes(), chunk_nonce(counter, final), {},
                                           std::span(sealed.data(), plain_size), plain.data(),
                                           std::span(sealed.data() + plain_size, tag_size));
        };
        // A full chunk sealed as final but followed by more, or sealed as not final at
        // the end, is still the sender's data: it is released, then the file is damaged.
        bool misplaced = false;
        if (!open_as(last)) {
            misplaced = *got == sealed_chunk_size && open_as(!last);
            if (!misplaced)
                return Status::damaged;
        }
        if (!writer(std::span(plain.data(), plain_size)))
            return Status::write_failed;
        if (misplaced)
            return Status::damaged;
        if (last)
            return Status::ok;
    }
}

} // namespace sorvane::age

/*
 * Support for the ScratchFolder fixture: each test gets a fresh folder under the temp directory,
 * named after its suite and test plus a random number and removed in TearDown, while free
 * functions read and write whole files as binary byte strings.
 */
#include "scratch_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace sorvane::test {

Bytes pattern_bytes(std::size_t size, unsigned seed)
{
    // A fixed seed gives the same sequence every run, so a given size and seed always give the
    // same bytes, taken from the low 8 bits of each output.
    std::mt19937 generator(seed);
    Bytes bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

void ScratchFolder::SetUp()
{
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("sorvane-") + test->test_suite_name() + "-" + test->name();
    // Parameterized test names contain '/', which would otherwise make a nested path.
    for (auto& c : name)
        if (c == '/')
            c = '-';
    // Unique per run, so two builds testing at once do not meet.
    folder_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(std::random_device{}()));
    // Clears any folder already left under the same name before creating it.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

void ScratchFolder::TearDown()
{
    std::error_code ignored;
    // Read-only files block removal on Windows.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder_, ignored);
}

std::set<std::u16string> ScratchFolder::listing() const
{
    std::set<std::u16string> names;
    // Lists only direct entries, not the contents of subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        names.insert(entry.path().filename().u16string());
    return names;
}

void ScratchFolder::write(std::u16string_view name, const Bytes& bytes) const { write_file(at(name), bytes); }

Bytes ScratchFolder::read(std::u16string_view name) const { return read_file(at(name)); }

void write_file(const std::filesystem::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so both cases throw here.
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

Bytes read_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes read_prefix(const std::filesystem::path& file, std::size_t size)
{
    // Unlike read_file, a missing file does not throw: nothing is read and the result is empty.
    std::ifstream in(file, std::ios::binary);
    Bytes bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // Shrinks to what was actually read; a 10-byte file asked for 64 bytes gives 10.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void mark_read_only(const std::filesystem::path& file)
{
    using std::filesystem::perms;
    // replace sets exactly these read bits, dropping every write and execute bit.
    std::filesystem::permissions(file, perms::owner_read | perms::group_read | perms::others_read,
                                 std::filesystem::perm_options::replace);
}

} // namespace sorvane::test

#pragma once
// A fixture that gives each test a folder of its own, removed afterwards, and a fresh
// component. Names are UTF-16 like the component's paths, so non-ASCII names are easy.
#include "sorvane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace sorvane::test {

using Bytes = std::string;

// Deterministic bytes that cover every byte value, different for each seed.
Bytes pattern_bytes(std::size_t size, unsigned seed = 0);

class ScratchFolder : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path at(std::u16string_view name) const { return folder_ / std::filesystem::path(name); }
    std::u16string path(std::u16string_view name) const { return at(name).u16string(); }

    void write(std::u16string_view name, const Bytes& bytes) const;
    Bytes read(std::u16string_view name) const;
    bool exists(std::u16string_view name) const
    {
        std::error_code invalid_name; // e.g. "?" on Windows: no such file can exist
        return std::filesystem::exists(at(name), invalid_name);
    }

    // The names directly in the folder: shows a temporary file left behind.
    std::set<std::u16string> listing() const;
    std::filesystem::path folder() const { return folder_; }

    TSorvane sorvane;

private:
    std::filesystem::path folder_;
};

void write_file(const std::filesystem::path& file, const Bytes& bytes);
Bytes read_file(const std::filesystem::path& file);
Bytes read_prefix(const std::filesystem::path& file, std::size_t size);
// Clears every write permission: the read-only attribute on Windows.
void mark_read_only(const std::filesystem::path& file);

} // namespace sorvane::test

#pragma once
// Reads test-vector files in the NIST CAVP ".rsp" style: "NAME = value" lines,
// records separated by blank lines, "#" comments and "[SECTION]" headers. A bare
// word on a line of its own (CAVP's "FAIL") is a field with an empty value.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sorvane::test {

struct VectorRecord {
    std::string section; // the latest "[...]" header, e.g. "ENCRYPT"
    std::map<std::string, std::string> fields;

    const std::string& at(const std::string& name) const;
    std::vector<std::uint8_t> bytes(const std::string& name) const;
};

std::vector<VectorRecord> read_vector_file(const std::string& path);

std::vector<std::uint8_t> from_hex(const std::string& hex);
std::string to_hex(const std::uint8_t* data, std::size_t size);
inline std::string to_hex(const std::vector<std::uint8_t>& v) { return to_hex(v.data(), v.size()); }

// Paths of the vector folders, set by the build.
std::string project_vector_path(const std::string& name);
std::string cavp_vector_path(const std::string& relative);

} // namespace sorvane::test

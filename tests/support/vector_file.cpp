/*
 * Parses CAVP-style vector files line by line into records and converts between hex text and
 * bytes. read_vector_file trims each line and adds its fields to the current record. It flushes
 * that record at a blank line, a section header and the end of the file, so each record carries
 * the header last seen before it.
 */
#include "vector_file.h"

#include <fstream>
#include <stdexcept>

namespace sorvane::test {
namespace {

std::string trim(const std::string& s)
{
    // Whitespace here means space, tab, CR and LF, so a line of spaces trims to empty and
    // separates records just as an empty line does.
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

const std::string& VectorRecord::at(const std::string& name) const
{
    const auto it = fields.find(name);
    if (it == fields.end())
        throw std::runtime_error("vector record lacks " + name);
    return it->second;
}

std::vector<std::uint8_t> VectorRecord::bytes(const std::string& name) const { return from_hex(at(name)); }

std::vector<VectorRecord> read_vector_file(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open vector file " + path);
    std::vector<VectorRecord> records;
    VectorRecord current;
    std::string section;
    // Empty records are dropped, so runs of blank lines or a header right after a blank line add
    // nothing; the fresh record takes the current section.
    const auto flush = [&] {
        if (!current.fields.empty())
            records.push_back(current);
        current = VectorRecord{section, {}};
    };
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty()) {
            flush();
        } else if (line[0] == '#') {
            continue;
        } else if (line[0] == '[') {
            flush();
            // The section is the text between '[' and the first ']'; for "[ENCRYPT]" find gives 8,
            // so substr(1, 7) yields "ENCRYPT".
            section = line.substr(1, line.find(']') - 1);
            current.section = section;
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            // A name repeated within one record keeps its last value.
            current.fields[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
        } else {
            current.fields[line] = ""; // a bare word such as "FAIL"
        }
    }
    flush();
    return records;
}

std::vector<std::uint8_t> from_hex(const std::string& hex)
{
    if (hex.size() % 2 != 0)
        throw std::runtime_error("odd-length hex: " + hex);
    std::vector<std::uint8_t> out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return out;
}

std::string to_hex(const std::uint8_t* data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string project_vector_path(const std::string& name) { return std::string(SORVANE_VECTOR_DIR) + "/" + name; }
std::string cavp_vector_path(const std::string& relative) { return std::string(SORVANE_CAVP_DIR) + "/" + relative; }

} // namespace sorvane::test

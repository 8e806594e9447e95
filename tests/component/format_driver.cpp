// Lets format_model.py drive the component: one request per line on standard input,
// one answer per line on standard output. Texts and paths travel as "x" followed by
// their UTF-16 code units, four hex digits each, so any text (U+0000 included) passes.
//   string e|d hex|bytes KEY TEXT   ->  the result text
//   file e|d KEY IN OUT             ->  the result code
#include "sorvane.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::u16string decode(const std::string& token)
{
    std::u16string text;
    for (std::size_t i = 1; i + 4 <= token.size(); i += 4)
        text += static_cast<char16_t>(std::stoul(token.substr(i, 4), nullptr, 16));
    return text;
}

std::string encode(const std::u16string& text)
{
    std::string out = "x";
    char unit[5];
    for (const char16_t c : text) {
        std::snprintf(unit, sizeof unit, "%04x", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

} // namespace

int main()
{
    sorvane::TSorvane sorvane;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream request(line);
        std::string kind, direction, form, key, in, out;
        request >> kind >> direction;
        const bool encrypt = direction == "e";
        if (kind == "string") {
            request >> form >> key >> in;
            sorvane.SetHexEncryptStrings(form == "hex");
            const auto result = encrypt ? sorvane.EncryptString(decode(key), decode(in))
                                        : sorvane.DecryptString(decode(key), decode(in));
            std::cout << encode(result) << '\n';
        } else if (kind == "file") {
            request >> key >> in >> out;
            std::cout << (encrypt ? sorvane.EncryptFile(decode(key), decode(in), decode(out))
                                  : sorvane.DecryptFile(decode(key), decode(in), decode(out)))
                      << '\n';
        } else {
            std::cout << "?\n";
        }
        std::cout.flush();
    }
}

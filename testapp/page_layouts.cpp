/*
 * Builds, once, the fixed table that describes each of the nine pages: the title and its colour,
 * the description lines, and the pixel positions of the inputs, the call button and the result.
 * make_layouts fills a std::array in page order, with the two property pages first and then the
 * seven method pages. page_layouts keeps that array in a function-local static and hands out a
 * reference to it. All text is string literals, so the const char* fields stay valid for the life
 * of the program.
 */
#include "page_layouts.h"

namespace testsorvane {

namespace {

// Maroon marks the titles of the two property pages, navy those of the seven method pages.
constexpr COLORREF maroon = RGB(128, 0, 0);
constexpr COLORREF navy = RGB(0, 0, 128);

// Returns the two given opening lines followed by the hex-or-binary explanation shared by the
// StringChecksum and FileChecksum pages; each call builds a fresh vector, which becomes that
// page's description.
std::vector<const char*> checksum_description(const char* first_line, const char* second_line)
{
    return {first_line,
            second_line,
            "",
            "If HexChecksum is True, then the result will be 64 bytes ",
            "long consisting of the characters 0..F",
            "",
            "If HexChecksum is False, then the result will be a 32 ",
            "byte binary string."};
}

std::array<PageLayout, 9> make_layouts()
{
    // The doubled braces open the std::array aggregate and then its inner array. Each entry lists
    // the PageLayout fields in declaration order; the property pages have parameters_y 0, no
    // button and the checksum flag false. Edit numbers run 1 to 13 across the method pages, each
    // used once, and browse numbers 1 to 6 go only to file inputs.
    return {{
        {"HexEncryptString",
         maroon,
         {"This indicates whether the output from EncryptString ",
          "should be hexadecimal or binary.",
          "",
          "If True (hex) then the output string will be twice as long ",
          "as the input string and consist of printable characters.",
          "If False (binary) then the output string will be the same ",
          "length as the input string, but will contain non-printable ",
          "characters."},
         153, 0, {{"HexEncryptStrings", 208, 232, 0, 0}}, 73, nullptr, 0, nullptr, 0, false},
        {"HexCheckSum",
         maroon,
         {"This indicates whether the output from StringChecksum ", "and FileChecksum should be hexadecimal or binary."},
         153, 0, {{"HexChecksum", 208, 232, 0, 0}}, 73, nullptr, 0, nullptr, 0, false},
        {"EncryptString",
         navy,
         {"Encrypts a string using a key. ",
          "",
          "The encrypted string is returned by the method. It will be ",
          "either hex or binary, depending on the value of ",
          "HexEncryptStrings."},
         89, 144, {{"Key", 160, 176, 1, 0}, {"Input String", 208, 224, 2, 0}}, 361,
         "Call EncryptString", 264, "Output:", 304, false},
        {"DecryptString",
         navy,
         {"Decrypts a string previously encrypted with ",
          "EncryptString. ",
          "",
          "For the string to be decrypted correctly the Key must be ",
          "the same, and HexEncryptStrings must have the same ",
          "value."},
         89, 144, {{"Key", 160, 176, 3, 0}, {"Input String", 208, 224, 4, 0}}, 361,
         "Call DecyptString", 264, "Output:", 301, false},
        {"EncryptFile",
         navy,
         {"Encrypts a file"},
         57, 112, {{"Key", 128, 144, 5, 0}, {"Input File", 176, 192, 6, 1}, {"Output File", 224, 240, 7, 2}}, 337,
         "Call EncryptFile", 280, "Result:", 309, false},
        {"DecryptFile",
         navy,
         {"Decrypts a File previously encrypted with EncryptFile. ",
          "",
          "For the string to be decrypted correctly, the Key must be ",
          "the same. If the key is not correct, or if the input file has ",
          "not been encrypted, then an error code will be returned. ",
          "This is to prevent a garbage output if the wrong key is ",
          "used."},
         57, 112, {{"Key", 128, 144, 8, 0}, {"Input File", 176, 192, 9, 3}, {"Output File", 224, 240, 10, 4}}, 337,
         "Call DecryptFile", 280, "Result:", 309, false},
        {"WipeFile",
         navy,
         {"Securely wipes and deletes a file.",
          "",
          "The file is overwritten several times with random data and ",
          "then deleted."},
         97, 144, {{"Input File", 184, 200, 11, 5}}, 337, "Call WipeFile", 248, "Result:", 285, false},
        {"StringChecksum",
         navy,
         checksum_description("Calculates the checksum of a string using the 256-bit ", "Secure Hash Algorithm (SHA-256)"),
         97, 144, {{"Input String", 184, 200, 12, 0}}, 361, "Call StringChecksum", 248, "Result:", 285, true},
        {"FileChecksum",
         navy,
         checksum_description("Calculates the checksum of a file using the 256-bit ", "Secure Hash Alorithm (SHA-256)"),
         97, 144, {{"Input File", 184, 200, 13, 6}}, 337, "Call FileChecksum", 248, "Result:", 285, true},
    }};
}

} // namespace

const std::array<PageLayout, 9>& page_layouts()
{
    // Initialised on the first call only, with the thread-safe initialisation C++ gives
    // function-local statics; every later call returns the same array.
    static const std::array<PageLayout, 9> layouts = make_layouts();
    return layouts;
}

} // namespace testsorvane

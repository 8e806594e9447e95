#pragma once
#include <string>
#include <string_view>

namespace sorvane::platform {

#ifdef _WIN32
using NativeChar = char16_t; // handed to the wide-character functions
#else
using NativeChar = char; // handed to the system call as the very bytes given
#endif
using NativeString = std::basic_string<NativeChar>;

// A path in the form the system takes it: on POSIX the exact bytes, where "\" is an
// ordinary character and no encoding is assumed; on Windows UTF-16.
class NativePath {
public:
    NativePath() = default;
    explicit NativePath(NativeString text) : text_(std::move(text)) {}

    // A path that arrived as UTF-16 (the control's texts). On POSIX it becomes UTF-8; a
    // lone surrogate has no UTF-8 form, and such a path becomes the empty path, which
    // opens nothing, rather than the look-alike a lenient conversion would name.
    static NativePath from_utf16(std::u16string_view path);
    // A command-line argument: on POSIX its bytes as they are, on Windows UTF-8.
    static NativePath from_argument(std::string_view argument);

    const NativeString& text() const { return text_; }
    const NativeChar* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }

    // The same path, to be opened without following a link anywhere past its first
    // `length` characters: each folder there, and the file, is opened relative to the
    // one before it (on POSIX; on Windows the file is checked). For the entries of a
    // walked tree, which must not lead out of it even when swapped for a link after
    // the listing. The tree's own folder, the first part, may be reached through links.
    NativePath with_no_links_after(std::size_t length) const
    {
        NativePath path = *this;
        path.links_end_ = length;
        return path;
    }
    // Where links may no longer be followed; npos for an ordinary path.
    std::size_t links_end() const { return links_end_; }

private:
    NativeString text_;
    std::size_t links_end_ = NativeString::npos;
};

// The short form for the members that take paths as UTF-16 and forward them.
inline NativePath native(std::u16string_view utf16_path) { return NativePath::from_utf16(utf16_path); }

} // namespace sorvane::platform

#pragma once
// The identities an age member was given, where an item may also be one that
// ProtectString protected: an item that is base64 which this user or machine can open
// stands for the text it holds. Any other item (an identity, an identity file's path)
// stays as it is; one that cannot be opened is then refused as a bad identity.
#include <string>
#include <vector>

namespace sorvanex {

// Owns the texts and wipes them when it goes: they are secret keys.
class OpenedIdentities {
public:
    explicit OpenedIdentities(const std::vector<std::u16string>& items);
    OpenedIdentities(const OpenedIdentities&) = delete;
    OpenedIdentities& operator=(const OpenedIdentities&) = delete;
    ~OpenedIdentities();

    const std::vector<std::u16string>& texts() const { return texts_; }

private:
    std::vector<std::u16string> texts_;
};

} // namespace sorvanex

#pragma once
// The SorvaneA class in the test prefix's registry: the real control's registration,
// and for one test a stand-in server or no class at all.
#include <string>

namespace testsorvane::test {

// Registers the real SorvaneX.ocx for all users of the prefix.
void register_control(const std::wstring& ocx_path);
// Removes that registration again, so that the prefix is left as the tests found it.
void unregister_control(const std::wstring& ocx_path);

// While it lives, the SorvaneA class is served by `server_path`, or is missing when the
// path is empty. Afterwards the real control is registered again.
class ClassReplacement {
public:
    ClassReplacement(const std::wstring& ocx_path, const std::wstring& server_path);
    ClassReplacement(const ClassReplacement&) = delete;
    ClassReplacement& operator=(const ClassReplacement&) = delete;
    ~ClassReplacement();

private:
    std::wstring ocx_path_;
};

} // namespace testsorvane::test

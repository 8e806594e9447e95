// The guard around every member: no exception crosses the interface, and the caller gets
// an HRESULT with error information.
#include "error_guard.h"

#include "SorvaneX_h.h"
#include "bstr.h"
#include "com_ptr.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

namespace sorvanex::test {
namespace {

// One escape case: a name for the test, the throw it makes, the status the guard must return, and
// the description it must leave.
struct Escape {
    const char* name;
    std::function<void()> raise;
    HRESULT status;
    const char16_t* description;
};

class Guard : public testing::TestWithParam<Escape> {};

TEST_P(Guard, TurnsTheExceptionIntoStatusAndErrorInformation)
{
    const Escape escape = GetParam();
    // Clears the thread's error object, so GetErrorInfo can only find what guarded set.
    SetErrorInfo(0, nullptr);
    // The body throws before it can return S_OK, so the status comes from the guard alone.
    EXPECT_EQ(escape.status, guarded([&]() -> HRESULT {
                  escape.raise();
                  return S_OK;
              }));
    win32::ComPtr<IErrorInfo> info;
    ASSERT_EQ(S_OK, GetErrorInfo(0, info.put()));
    GUID guid{};
    win32::Bstr source, description, help_file;
    // Preset to 1 so the check shows the guard wrote 0.
    DWORD help_context = 1;
    info->GetGUID(&guid);
    info->GetSource(source.put());
    info->GetDescription(description.put());
    info->GetHelpFile(help_file.put());
    info->GetHelpContext(&help_context);
    // The error object names ISorvaneA, the source SorvaneX.SorvaneA, and no help file or context.
    EXPECT_EQ(IID_ISorvaneA, guid);
    EXPECT_EQ(u"SorvaneX.SorvaneA", source.text());
    EXPECT_EQ(escape.description, description.text());
    EXPECT_EQ(u"", help_file.text());
    EXPECT_EQ(0u, help_context);
}

// An OleError with a failure status keeps it; one carrying S_FALSE becomes E_UNEXPECTED but keeps
// its message; std exceptions give what(), bad_alloc and non-exception throws get fixed texts.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, Guard,
    testing::Values(
        Escape{"OleStatus", [] { throw win32::OleError(E_OUTOFMEMORY, "No memory"); }, E_OUTOFMEMORY, u"No memory"},
        Escape{"PositiveOleStatus", [] { throw win32::OleError(S_FALSE, "Odd status"); }, E_UNEXPECTED, u"Odd status"},
        Escape{"StandardException", [] { throw std::runtime_error("Broken"); }, E_UNEXPECTED, u"Broken"},
        Escape{"BadAlloc", [] { throw std::bad_alloc(); }, E_UNEXPECTED, u"Out of memory"},
        Escape{"Anything", [] { throw 42; }, E_UNEXPECTED, u"Unexpected failure"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a throw, the body's own status comes back unchanged, S_FALSE included.
TEST(Guard, PassesTheBodysStatusThrough)
{
    EXPECT_EQ(S_FALSE, guarded([] { return S_FALSE; }));
}

} // namespace
} // namespace sorvanex::test

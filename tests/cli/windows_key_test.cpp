// On Windows a key arrives as UTF-16. One holding a lone surrogate has no UTF-8 form:
// the tool refuses it with a clear message rather than mapping it to U+FFFD, which
// would make distinct keys one key. A well-formed key, surrogate pair included, works.
#include "run.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace sorvane::cli {
namespace {

struct Outcome {
    int status;
    std::string error;
};

Outcome encrypt_with_key_env(const wchar_t* key)
{
    ::SetEnvironmentVariableW(L"SORVANE_TEST_KEY", key);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = run({"--key-env", "SORVANE_TEST_KEY", "encrypt-string", "text"});
    testing::internal::GetCapturedStdout();
    Outcome outcome{status, testing::internal::GetCapturedStderr()};
    ::SetEnvironmentVariableW(L"SORVANE_TEST_KEY", nullptr);
    return outcome;
}

TEST(WindowsKey, LoneSurrogateInTheEnvironmentIsRefused)
{
    const struct {
        const char* name;
        std::wstring key;
    } cases[] = {
        {"high surrogate at the end", std::wstring(L"key") + wchar_t(0xD800)},
        {"low surrogate alone", std::wstring(L"k") + wchar_t(0xDC00) + L"y"},
        {"high surrogate before another character", std::wstring(L"k") + wchar_t(0xDBFF) + L"y"},
        {"two high surrogates", std::wstring(L"k") + wchar_t(0xD800) + wchar_t(0xD800)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = encrypt_with_key_env(c.key.c_str());
        EXPECT_EQ(outcome.status, exit_usage);
        EXPECT_NE(outcome.error.find("lone UTF-16 surrogate"), std::string::npos) << outcome.error;
    }
}

TEST(WindowsKey, SurrogatePairIsAKeyLikeAnyOther)
{
    const std::wstring key = std::wstring(L"key ") + wchar_t(0xD83D) + wchar_t(0xDD11); // U+1F511
    const Outcome outcome = encrypt_with_key_env(key.c_str());
    EXPECT_EQ(outcome.status, 0) << outcome.error;
}

} // namespace
} // namespace sorvane::cli

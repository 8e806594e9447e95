// The SorvaneX.Vault object through the real library: early-bound and through IDispatch,
// its errors with their information, and what makes it no control.
#include "SorvaneVault_h.h"
#include "bstr.h"
#include "control_library.h"
#include "format2/header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvanex::test {
namespace {

// The HRESULTs the string members return for a wrong key, for damaged input and for a missing key.
// The file members report these cases as -3, -5 and -4.
constexpr HRESULT wrong_key = static_cast<HRESULT>(0x80040203);
constexpr HRESULT damaged = static_cast<HRESULT>(0x80040205);
constexpr HRESULT no_key = static_cast<HRESULT>(0x80040204);
// The key holds two non-ASCII characters and one outside the Basic Multilingual Plane, which is a
// surrogate pair in UTF-16.
const std::wstring key = L"vault key \u00E9\u03BA\U0001F511";

struct ErrorReport {
    GUID guid{};
    std::u16string source;
    std::u16string description;
};

// GetErrorInfo takes the thread's error object and clears it. When none is set, the report stays
// empty.
ErrorReport last_error()
{
    ErrorReport report;
    win32::ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK)
        return report;
    win32::Bstr source, description;
    info->GetGUID(&report.guid);
    info->GetSource(source.put());
    info->GetDescription(description.put());
    report.source = source.text();
    report.description = description.text();
    return report;
}

// A fresh Vault for each test, with a low KDF cost.
class Vault : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, vault_factory()->CreateInstance(nullptr, IID_IVault, reinterpret_cast<void**>(vault.put())));
        ASSERT_EQ(S_OK, vault->put_KdfCost(10)); // fast; the format is the same
    }

    // BSTR units are 16 bits, as wchar_t is on Windows, so the text is reinterpreted without
    // conversion.
    std::wstring encrypt_string(const std::wstring& plain)
    {
        win32::Bstr sealed;
        EXPECT_EQ(S_OK, vault->EncryptString(bstr_of(key).get(), bstr_of(plain).get(), sealed.put()));
        return std::wstring(reinterpret_cast<const wchar_t*>(sealed.text().data()), sealed.text().size());
    }

    // A string member's call that must fail, and the error information it must leave.
    struct StringFailure {
        const char* name;
        std::wstring key;
        std::wstring text;
        HRESULT status;
        // The exact error description expected for this case.
        const char16_t* description;
    };
    using StringMember = HRESULT (STDMETHODCALLTYPE IVault::*)(BSTR, BSTR, BSTR*);
    void expect_failure(StringMember member, const StringFailure& c)
    {
        SCOPED_TRACE(c.name);
        // Clearing first means the report read afterwards comes from this call alone.
        SetErrorInfo(0, nullptr);
        // A non-null preset shows that the member writes null on failure.
        BSTR out = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(c.status, (vault.get()->*member)(bstr_of(c.key).get(), bstr_of(c.text).get(), &out));
        EXPECT_EQ(nullptr, out);
        const ErrorReport report = last_error();
        EXPECT_EQ(IID_IVault, report.guid);
        EXPECT_EQ(u"SorvaneX.Vault", report.source);
        EXPECT_EQ(c.description, report.description);
    }

    win32::ComPtr<IVault> vault;
    TemporaryFolder folder{L"sorvane-vault-test"};
};

TEST_F(Vault, StringsRoundTripFullUnicode)
{
    // Includes the empty string and characters outside the Basic Multilingual Plane.
    for (const std::wstring plain : {L"", L"plain", L"\u00E9t\u00E9 \u4E2D\u6587 \U0001F600"}) {
        const std::wstring sealed = encrypt_string(plain);
        for (const wchar_t c : sealed)
            ASSERT_TRUE(c > 0x20 && c < 0x7F);
        win32::Bstr back;
        ASSERT_EQ(S_OK, vault->DecryptString(bstr_of(key).get(), bstr_of(sealed).get(), back.put()));
        EXPECT_EQ(plain, std::wstring(reinterpret_cast<const wchar_t*>(back.text().data()), back.text().size()));
    }
}

TEST_F(Vault, StringErrorsRaiseWithErrorInformation)
{
    std::wstring changed = encrypt_string(L"secret");
    // The middle character becomes A, or B if it already was A, so the text always really changes.
    changed[changed.size() / 2] = changed[changed.size() / 2] == L'A' ? L'B' : L'A';
    // A wrong key, tampering, text that was never sealed, and an empty key. The last is reported
    // as no key, not as a wrong key.
    const StringFailure cases[] = {
        {"wrong key", L"other", encrypt_string(L"secret"), wrong_key, u"Invalid key / File is not encrypted"},
        {"changed", key, changed, damaged, u"File is damaged or has been changed"},
        {"not a Vault text", key, L"0A1B2C", damaged, u"File is damaged or has been changed"},
        {"no key", L"", encrypt_string(L"secret"), no_key, u"No Key"},
    };
    for (const auto& c : cases)
        expect_failure(&IVault::DecryptString, c);
}

// A lone surrogate has no UTF-8: a key or text holding one is refused, never mapped.
TEST_F(Vault, LoneSurrogatesAreRefused)
{
    // A lone high surrogate between two letters.
    const std::wstring lone{L'k', wchar_t{0xD800}, L'y'};
    expect_failure(&IVault::EncryptString, {"key", lone, L"text", no_key, u"No Key"});
    // A lone surrogate in the text is refused as invalid Unicode, while one in the key counts as
    // no key.
    expect_failure(&IVault::EncryptString, {"text", key, lone, static_cast<HRESULT>(0x80040201),
                                            u"The text is not valid Unicode: it holds a lone surrogate"});
    expect_failure(&IVault::DecryptString, {"key, decrypting", lone, encrypt_string(L"x"), no_key, u"No Key"});
    const std::wstring plain = folder.file(L"plain.txt");
    write_file(plain, "text");
    // File members keep S_OK and report through result. A lone-surrogate key gives -4 and creates
    // no output file.
    LONG result = 99;
    EXPECT_EQ(S_OK, vault->EncryptFile(bstr_of(lone).get(), bstr_of(plain).get(), bstr_of(folder.file(L"sealed")).get(),
                                       &result));
    EXPECT_EQ(-4, result);
    EXPECT_FALSE(file_exists(folder.file(L"sealed")));
}

TEST_F(Vault, FilesReturnCodesAndDecryptBothFormats)
{
    const std::wstring plain = folder.file(L"plain.txt");
    // 70003 bytes in total, more than 64 KiB.
    write_file(plain, std::string(70000, 'x') + "end");
    // Generic over the member pointer, since all the file members share one shape. The result is
    // preset to 99, and the HRESULT must stay S_OK because failures come back through the result.
    const auto code = [&](auto member, const std::wstring& k, const std::wstring& in, const std::wstring& out) {
        LONG result = 99;
        EXPECT_EQ(S_OK, (vault.get()->*member)(bstr_of(k).get(), bstr_of(in).get(), bstr_of(out).get(), &result));
        return result;
    };
    EXPECT_EQ(0, code(&IVault::EncryptFile, key, plain, folder.file(L"sealed")));
    EXPECT_EQ(0, code(&IVault::DecryptFile, key, folder.file(L"sealed"), folder.file(L"back")));
    EXPECT_EQ(read_file(plain), read_file(folder.file(L"back")));
    // A wrong key gives -3 and leaves no output file.
    EXPECT_EQ(-3, code(&IVault::DecryptFile, L"other", folder.file(L"sealed"), folder.file(L"none")));
    EXPECT_FALSE(file_exists(folder.file(L"none")));
    std::string changed = read_file(folder.file(L"sealed"));
    // Flipping one bit of byte 200 must be caught as damage, -5, and again nothing is written.
    changed[200] ^= 1;
    write_file(folder.file(L"changed"), changed);
    EXPECT_EQ(-5, code(&IVault::DecryptFile, key, folder.file(L"changed"), folder.file(L"none")));
    EXPECT_FALSE(file_exists(folder.file(L"none")));
    // A cost RFC 7914 forbids (r = 1, N = 2^16), with a checksum that matches: damaged, not E_UNEXPECTED.
    std::string crafted = read_file(folder.file(L"sealed"));
    sorvane::format2::Header header;
    ASSERT_EQ(sorvane::format2::Status::ok,
              sorvane::format2::parse({reinterpret_cast<const std::uint8_t*>(crafted.data()), crafted.size()}, header));
    header.kdf = {16, 1, 1};
    const auto rewritten = sorvane::format2::serialise(header);
    // Only the header's length is overwritten, so the body after it is kept as it was.
    crafted.replace(0, rewritten.size(), reinterpret_cast<const char*>(rewritten.data()), rewritten.size());
    write_file(folder.file(L"crafted"), crafted);
    EXPECT_EQ(-5, code(&IVault::DecryptFile, key, folder.file(L"crafted"), folder.file(L"none")));

    // A legacy file from the control: read as it is, then upgraded in place.
    const auto control = create_control();
    LONG legacy_result = 99;
    ASSERT_EQ(S_OK, control->EncryptFile(bstr_of(L"ascii key").get(), bstr_of(plain).get(),
                                         bstr_of(folder.file(L"legacy")).get(), &legacy_result));
    ASSERT_EQ(0, legacy_result);
    // Preset to true, so a false answer proves the member wrote it.
    VARIANT_BOOL is_vault = VARIANT_TRUE;
    EXPECT_EQ(S_OK, vault->IsVaultFile(bstr_of(folder.file(L"legacy")).get(), &is_vault));
    EXPECT_EQ(VARIANT_FALSE, is_vault);
    EXPECT_EQ(0, code(&IVault::DecryptFile, L"ascii key", folder.file(L"legacy"), folder.file(L"legacy.out")));
    EXPECT_EQ(read_file(plain), read_file(folder.file(L"legacy.out")));
    // Input and output are the same path, so the file is upgraded in place. Afterwards it reads as
    // a Vault file and still decrypts with the same key.
    EXPECT_EQ(0, code(&IVault::UpgradeFile, L"ascii key", folder.file(L"legacy"), folder.file(L"legacy")));
    EXPECT_EQ(S_OK, vault->IsVaultFile(bstr_of(folder.file(L"legacy")).get(), &is_vault));
    EXPECT_EQ(VARIANT_TRUE, is_vault);
    EXPECT_EQ(0, code(&IVault::DecryptFile, L"ascii key", folder.file(L"legacy"), folder.file(L"upgraded.out")));
    EXPECT_EQ(read_file(plain), read_file(folder.file(L"upgraded.out")));
}

TEST_F(Vault, KdfCostTakesOnlyAcceptedValues)
{
    LONG cost = 0;
    EXPECT_EQ(S_OK, vault->get_KdfCost(&cost));
    EXPECT_EQ(10, cost);
    // Values outside 10 to 18 are refused, on both sides of that range.
    for (const LONG refused : {-1L, 9L, 19L, 1000L}) {
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(E_INVALIDARG, vault->put_KdfCost(refused)) << refused;
        EXPECT_EQ(u"KdfCost must be from 10 to 18", last_error().description);
    }
    // 18, the upper bound, is accepted.
    EXPECT_EQ(S_OK, vault->put_KdfCost(18));
    EXPECT_EQ(S_OK, vault->get_KdfCost(&cost));
    EXPECT_EQ(18, cost);
    win32::ComPtr<IVault> fresh;
    ASSERT_EQ(S_OK, vault_factory()->CreateInstance(nullptr, IID_IVault, reinterpret_cast<void**>(fresh.put())));
    EXPECT_EQ(S_OK, fresh->get_KdfCost(&cost));
    // A new object starts at its default, so a cost set on one instance does not carry over to
    // another.
    EXPECT_EQ(16, cost) << "the default";
}

// The default cost's 64 MiB must be had inside a 32-bit host too, whose address space
// the Win32 lane runs this in.
TEST_F(Vault, DefaultCostWorksInThisProcess)
{
    // The explicit default cost, rather than the fixture's low one.
    ASSERT_EQ(S_OK, vault->put_KdfCost(16));
    const win32::Bstr sealed = bstr_of(encrypt_string(L"secret"));
    win32::Bstr back;
    ASSERT_EQ(S_OK, vault->DecryptString(bstr_of(key).get(), sealed.get(), back.put()));
    EXPECT_EQ(u"secret", back.text());
}

TEST_F(Vault, LateBindingRaisesExceptionsWithTheirDescription)
{
    // Resolves one name through IDispatch and expects the lookup to succeed.
    const auto id_of = [&](const wchar_t* name) {
        LPOLESTR text = const_cast<LPOLESTR>(name);
        DISPID id = 0;
        EXPECT_EQ(S_OK, vault->GetIDsOfNames(IID_NULL, &text, 1, 0, &id)) << name;
        return id;
    };
    // kdfcost is written in lower case, so the lookup must ignore case.
    const std::pair<const wchar_t*, DISPID> names[] = {
        {L"EncryptString", 1},      {L"DecryptString", 2},  {L"EncryptFile", 3},      {L"DecryptFile", 4},
        {L"UpgradeFile", 5},        {L"IsVaultFile", 6},    {L"kdfcost", 7},          {L"GenerateIdentity", 8},
        {L"RecipientOf", 9},        {L"EncryptFileTo", 10}, {L"DecryptFileWith", 11}, {L"EncryptStringTo", 12},
        {L"DecryptStringWith", 13}, {L"ProtectString", 14}, {L"UnprotectString", 15},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(expected, id_of(name)) << name;

    const win32::Bstr sealed = bstr_of(encrypt_string(L"secret"));
    const win32::Bstr wrong = bstr_of(L"wrong");
    VARIANT arguments[2]; // in reverse order: InString, Key
    V_VT(&arguments[0]) = VT_BSTR;
    V_BSTR(&arguments[0]) = sealed.get();
    V_VT(&arguments[1]) = VT_BSTR;
    V_BSTR(&arguments[1]) = wrong.get();
    // The fields are the arguments, no named ids, two arguments and zero named.
    DISPPARAMS parameters{arguments, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    // DISPID 2 is DecryptString. Through IDispatch a wrong key becomes DISP_E_EXCEPTION, and the
    // error is carried in EXCEPINFO.
    EXPECT_EQ(DISP_E_EXCEPTION,
              vault->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, &exception, nullptr));
    EXPECT_EQ(wrong_key, exception.scode);
    EXPECT_EQ(u"Invalid key / File is not encrypted", win32::text_of(exception.bstrDescription));
    EXPECT_EQ(u"SorvaneX.Vault", win32::text_of(exception.bstrSource));
    // The caller owns the EXCEPINFO strings. SysFreeString accepts null for any that were not set.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
    VariantClear(&result);
}

// A VARIANT that owns what it holds, as a script hands it over.
class ScriptValue {
public:
    // Starts as VT_EMPTY, which a script passes for a missing value.
    ScriptValue() { VariantInit(&value_); }
    // A string.
    explicit ScriptValue(const std::wstring& text) : ScriptValue()
    {
        V_VT(&value_) = VT_BSTR;
        // The VARIANT owns the string, and the destructor frees it.
        V_BSTR(&value_) = bstr_of(text).release();
    }
    // An array of strings: VBScript's SAFEARRAY of VARIANT, or a typed one of BSTR.
    ScriptValue(const std::vector<std::wstring>& texts, VARTYPE element_type) : ScriptValue()
    {
        // SafeArrayPutElement stores its own copy, so each temporary element is freed at the end
        // of its iteration. BSTR arrays take the BSTR itself, not a pointer to it.
        SAFEARRAY* array = SafeArrayCreateVector(element_type, 0, static_cast<ULONG>(texts.size()));
        for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
            ScriptValue element(texts[static_cast<std::size_t>(i)]);
            EXPECT_EQ(S_OK, SafeArrayPutElement(array, &i,
                                                element_type == VT_VARIANT ? static_cast<void*>(&element.value_)
                                                                           : V_BSTR(&element.value_)));
        }
        V_VT(&value_) = VT_ARRAY | element_type;
        V_ARRAY(&value_) = array;
    }
    // A reference to another value, as VBScript passes a variable.
    static ScriptValue reference_to(ScriptValue& target)
    {
        // VariantClear does not free what a by-reference VARIANT points at. The target keeps
        // ownership and must outlive the reference.
        ScriptValue reference;
        V_VT(&reference.value_) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&reference.value_) = &target.value_;
        return reference;
    }
    // Takes the VARIANT as it is and empties the source, so only one of the two ever clears it.
    ScriptValue(ScriptValue&& other) noexcept : value_(other.value_) { V_VT(&other.value_) = VT_EMPTY; }
    ScriptValue& operator=(ScriptValue&&) = delete;
    ~ScriptValue() { VariantClear(&value_); }
    VARIANT& get() { return value_; }

private:
    VARIANT value_;
};

TEST_F(Vault, AgeMembersTakeStringsAndScriptArrays)
{
    win32::Bstr alice, bob, alice_recipient, bob_recipient;
    ASSERT_EQ(S_OK, vault->GenerateIdentity(alice.put()));
    ASSERT_EQ(S_OK, vault->GenerateIdentity(bob.put()));
    // The identity and recipient forms are checked by their prefixes.
    EXPECT_EQ(0u, alice.text().find(u"AGE-SECRET-KEY-1"));
    ASSERT_EQ(S_OK, vault->RecipientOf(alice.get(), alice_recipient.put()));
    ASSERT_EQ(S_OK, vault->RecipientOf(bob.get(), bob_recipient.put()));
    EXPECT_EQ(0u, alice_recipient.text().find(u"age1"));
    // Copies one UTF-16 unit at a time into a wide string.
    const auto wide = [](const win32::Bstr& text) { return std::wstring(text.text().begin(), text.text().end()); };
    const std::wstring plain = folder.file(L"plain.txt");
    write_file(plain, std::string(70000, 'y') + "end");

    // Declared before forms, so it outlives the by-reference form that points at it. The
    // recipients are comma-separated.
    ScriptValue referenced(wide(bob_recipient) + L", " + wide(alice_recipient));
    struct Form {
        const char* name;
        ScriptValue recipients;
    };
    // Every form includes alice's recipient, so decrypting with alice works for each one. The
    // string form separates its recipients with a space and a line break.
    Form forms[] = {
        {"a string", ScriptValue(wide(bob_recipient) + L" \r\n" + wide(alice_recipient))},
        {"a VBScript array", ScriptValue({wide(bob_recipient), wide(alice_recipient)}, VT_VARIANT)},
        {"an array of BSTR", ScriptValue({wide(alice_recipient)}, VT_BSTR)},
        {"a variable by reference", ScriptValue::reference_to(referenced)},
    };
    // bob comes first, so decryption must try past an identity that does not match.
    ScriptValue identities({wide(bob), wide(alice)}, VT_VARIANT);
    for (auto& form : forms) {
        SCOPED_TRACE(form.name);
        LONG result = 99;
        EXPECT_EQ(S_OK, vault->EncryptFileTo(form.recipients.get(), bstr_of(plain).get(),
                                             bstr_of(folder.file(L"sealed.age")).get(), &result));
        EXPECT_EQ(0, result);
        EXPECT_EQ(S_OK,
                  vault->DecryptFileWith(ScriptValue(wide(alice)).get(), bstr_of(folder.file(L"sealed.age")).get(),
                                         bstr_of(folder.file(L"back")).get(), &result));
        EXPECT_EQ(0, result);
        EXPECT_EQ(read_file(plain), read_file(folder.file(L"back")));

        win32::Bstr armored, back;
        ASSERT_EQ(S_OK, vault->EncryptStringTo(form.recipients.get(), bstr_of(L"Gr\u00FC\u00DFe \U0001F600").get(),
                                               armored.put()));
        EXPECT_EQ(0u, armored.text().find(u"-----BEGIN AGE ENCRYPTED FILE-----"));
        ASSERT_EQ(S_OK, vault->DecryptStringWith(identities.get(), armored.get(), back.put()));
        EXPECT_EQ(u"Gr\u00FC\u00DFe \U0001F600", back.text());
    }
    VARIANT_BOOL is_vault = VARIANT_FALSE;
    EXPECT_EQ(S_OK, vault->IsVaultFile(bstr_of(folder.file(L"sealed.age")).get(), &is_vault));
    EXPECT_EQ(VARIANT_TRUE, is_vault);

    // Files: result codes, and nothing written.
    LONG result = 99;
    // Sealed to alice alone, so bob's identity matches nothing and gives -3.
    ASSERT_EQ(S_OK, vault->EncryptFileTo(ScriptValue(wide(alice_recipient)).get(), bstr_of(plain).get(),
                                         bstr_of(folder.file(L"alice.age")).get(), &result));
    EXPECT_EQ(S_OK, vault->DecryptFileWith(ScriptValue(wide(bob)).get(), bstr_of(folder.file(L"alice.age")).get(),
                                           bstr_of(folder.file(L"none")).get(), &result));
    EXPECT_EQ(-3, result) << "no identity matches";
    // An empty VARIANT names no recipient, which gives -4 and creates no file.
    EXPECT_EQ(S_OK, vault->EncryptFileTo(ScriptValue().get(), bstr_of(plain).get(), bstr_of(folder.file(L"none")).get(),
                                         &result));
    EXPECT_EQ(-4, result) << "no recipient";
    EXPECT_FALSE(file_exists(folder.file(L"none")));

    // Strings: automation errors with their information.
    SetErrorInfo(0, nullptr);
    win32::Bstr out;
    // The bare identity prefix is not a valid identity, so the call fails as no key.
    EXPECT_EQ(no_key, vault->RecipientOf(bstr_of(L"AGE-SECRET-KEY-1").get(), out.put()));
    EXPECT_EQ(u"No age recipient or identity, or one that is not valid", last_error().description);
    EXPECT_EQ(no_key, vault->EncryptStringTo(ScriptValue(L"age1nope").get(), bstr_of(L"x").get(), out.put()));
    win32::Bstr armored;
    ASSERT_EQ(S_OK,
              vault->EncryptStringTo(ScriptValue(wide(alice_recipient)).get(), bstr_of(L"x").get(), armored.put()));
    EXPECT_EQ(wrong_key, vault->DecryptStringWith(ScriptValue(wide(bob)).get(), armored.get(), out.put()));
    EXPECT_EQ(u"Invalid key / File is not encrypted", last_error().description);
    std::wstring changed = wide(armored);
    // Flips the low bit of a character ten positions before the END line, inside the payload.
    changed[changed.find(L"-----END") - 10] ^= 1; // in the payload
    EXPECT_EQ(damaged, vault->DecryptStringWith(ScriptValue(wide(alice)).get(), bstr_of(changed).get(), out.put()));
    EXPECT_EQ(nullptr, out.get());

    // What is neither a string nor an array of strings.
    ScriptValue number;
    V_VT(&number.get()) = VT_I4;
    V_I4(&number.get()) = 7;
    ScriptValue nested({wide(alice_recipient)}, VT_VARIANT);
    SAFEARRAY* outer = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    LONG first = 0;
    // The outer array gets a copy of the nested VARIANT, array included. From then on outer is
    // owned by array_of_arrays.
    ASSERT_EQ(S_OK, SafeArrayPutElement(outer, &first, &nested.get()));
    ScriptValue array_of_arrays;
    V_VT(&array_of_arrays.get()) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(&array_of_arrays.get()) = outer;
    // Both a number and an array of arrays are refused as a type mismatch, with the same
    // description.
    for (ScriptValue* refused : {&number, &array_of_arrays}) {
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(DISP_E_TYPEMISMATCH, vault->EncryptFileTo(refused->get(), bstr_of(plain).get(),
                                                            bstr_of(folder.file(L"none")).get(), &result));
        EXPECT_EQ(u"Recipients must be a string or an array of strings", last_error().description);
    }
}

// Texts protected for this user or this machine: every UTF-16 unit comes back as it
// was, a lone surrogate too, and the protected form is strict padded base64.
TEST_F(Vault, ProtectedStringsRoundTripExactlyInBothScopes)
{
    const std::wstring texts[] = {L"", L"plain ASCII", L"\u00E9t\u00E9 \u4E2D\u6587 \U0001F600",
                                  std::wstring{L'a', wchar_t{0xD800}, L'b'}};
    // Scope 0 is the current user and scope 1 is this machine.
    for (const LONG scope : {0, 1}) {
        for (const auto& text : texts) {
            SCOPED_TRACE(testing::Message() << "scope " << scope << ", length " << text.size());
            win32::Bstr protected_text, back;
            ASSERT_EQ(S_OK, vault->ProtectString(bstr_of(text).get(), scope, protected_text.put()));
            const std::u16string_view base64 = protected_text.text();
            // Strict padded base64 has a length that is a multiple of four and no line breaks.
            EXPECT_EQ(0u, base64.size() % 4);
            EXPECT_EQ(std::u16string_view::npos,
                      base64.find_first_not_of(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
            ASSERT_EQ(S_OK, vault->UnprotectString(protected_text.get(), back.put()));
            EXPECT_EQ(text, std::wstring(back.text().begin(), back.text().end()));
        }
    }
}

// A script that leaves Scope out gets the current user's protection.
TEST_F(Vault, ProtectStringScopeIsOptionalAndChecked)
{
    // Invoke with a single argument leaves Scope out.
    const win32::Bstr text = bstr_of(L"late bound");
    VARIANT argument;
    V_VT(&argument) = VT_BSTR;
    V_BSTR(&argument) = text.get();
    DISPPARAMS parameters{&argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    // DISPID 14 is ProtectString.
    ASSERT_EQ(S_OK, vault->Invoke(14, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr));
    ASSERT_EQ(VT_BSTR, V_VT(&result));
    win32::Bstr back;
    EXPECT_EQ(S_OK, vault->UnprotectString(V_BSTR(&result), back.put()));
    EXPECT_EQ(u"late bound", back.text());
    VariantClear(&result);

    // The values just outside 0 and 1 are refused.
    for (const LONG scope : {-1, 2}) {
        SetErrorInfo(0, nullptr);
        BSTR out = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(E_INVALIDARG, vault->ProtectString(text.get(), scope, &out));
        EXPECT_EQ(nullptr, out);
        EXPECT_EQ(u"Scope must be 0 (the current user) or 1 (this machine)", last_error().description);
    }
}

// Whatever is not a protection this user or machine can open raises -5. (Wine keeps no
// master keys, so another user's blob cannot be made here; Windows refuses it the same way.)
TEST_F(Vault, UnprotectStringRefusesDamagedAndForeignTextWithMinusFive)
{
    win32::Bstr good;
    ASSERT_EQ(S_OK, vault->ProtectString(bstr_of(L"secret").get(), 0, good.put()));
    const std::wstring base64(good.text().begin(), good.text().end());
    std::wstring flipped = base64;
    // The middle character is changed the same way as in the string tests, so it always differs.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == L'A' ? L'B' : L'A';
    const struct {
        const char* name;
        std::wstring text;
    } cases[] = {
        {"empty", L""},
        {"not base64", L"not base64!"},
        {"line break inside", base64.substr(0, 8) + L"\r\n" + base64.substr(8)},
        {"no padding", base64.substr(0, base64.find_last_not_of(L'=') + 1)},
        {"cut short", base64.substr(0, base64.size() - 8)},
        {"a byte changed", flipped},
        {"base64 of no blob", L"U29ydmFuZQ=="},
        {"non-ASCII", L"\u00C9" + base64.substr(1)},
    };
    for (const auto& c : cases) {
        // Stripping the padding leaves the text unchanged when it had no '=' to begin with.
        if (c.text == base64)
            continue; // "no padding" when the text happens to need none
        SCOPED_TRACE(c.name);
        SetErrorInfo(0, nullptr);
        BSTR out = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(damaged, vault->UnprotectString(bstr_of(c.text).get(), &out));
        EXPECT_EQ(nullptr, out);
        const ErrorReport report = last_error();
        EXPECT_EQ(u"SorvaneX.Vault", report.source);
        // The description must begin with this sentence, and may carry more text after it.
        EXPECT_EQ(0u, report.description.find(u"The text is not protected data that this user or machine can open"));
    }
}

// An age identity may be given as ProtectString's text, alone or among others; one
// that cannot be opened is a bad identity, as any other unreadable item is.
TEST_F(Vault, AgeMembersOpenProtectedIdentities)
{
    win32::Bstr identity, other, recipient, protected_identity;
    ASSERT_EQ(S_OK, vault->GenerateIdentity(identity.put()));
    ASSERT_EQ(S_OK, vault->GenerateIdentity(other.put()));
    ASSERT_EQ(S_OK, vault->RecipientOf(identity.get(), recipient.put()));
    // The protected form of the identity, made for the current user.
    ASSERT_EQ(S_OK, vault->ProtectString(identity.get(), 0, protected_identity.put()));
    const auto wide = [](const win32::Bstr& text) { return std::wstring(text.text().begin(), text.text().end()); };
    const std::wstring plain = folder.file(L"plain.txt");
    write_file(plain, "protected identity");
    LONG result = 99;
    ASSERT_EQ(S_OK, vault->EncryptFileTo(ScriptValue(wide(recipient)).get(), bstr_of(plain).get(),
                                         bstr_of(folder.file(L"sealed.age")).get(), &result));
    ASSERT_EQ(0, result);
    win32::Bstr armored;
    ASSERT_EQ(S_OK, vault->EncryptStringTo(ScriptValue(wide(recipient)).get(), bstr_of(L"x").get(), armored.put()));

    std::wstring damaged_identity = wide(protected_identity);
    // Flipping one bit in the middle keeps the text readable but leaves it unable to open.
    damaged_identity[damaged_identity.size() / 2] ^= 1;
    struct Case {
        const char* name;
        ScriptValue identities;
        LONG file_result;
    };
    // A protected identity that cannot be opened counts as a bad identity. Files give -4 and
    // strings give no key, not the damage code.
    Case cases[] = {
        {"alone", ScriptValue(wide(protected_identity)), 0},
        {"in an array", ScriptValue({wide(other), wide(protected_identity)}, VT_VARIANT), 0},
        {"damaged", ScriptValue(damaged_identity), -4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S_OK, vault->DecryptFileWith(c.identities.get(), bstr_of(folder.file(L"sealed.age")).get(),
                                               bstr_of(folder.file(L"back")).get(), &result));
        EXPECT_EQ(c.file_result, result);
        win32::Bstr text;
        EXPECT_EQ(c.file_result == 0 ? S_OK : no_key,
                  vault->DecryptStringWith(c.identities.get(), armored.get(), text.put()));
        if (c.file_result == 0) {
            EXPECT_EQ("protected identity", read_file(folder.file(L"back")));
            EXPECT_EQ(u"x", text.text());
        }
    }
}

TEST(VaultObject, IsNoControlAndIsNotAggregated)
{
    win32::ComPtr<IUnknown> object;
    ASSERT_EQ(S_OK, vault_factory()->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(object.put())));
    for (const IID* control_interface :
         {&IID_IOleObject, &IID_IViewObject, &IID_IOleInPlaceObject, &IID_IPersistStreamInit}) {
        // The non-null preset shows that a refused query writes null.
        void* found = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(*control_interface, &found));
        EXPECT_EQ(nullptr, found);
    }
    EXPECT_TRUE(query<IDispatch>(object.get()));
    const auto errors = query<ISupportErrorInfo>(object.get());
    ASSERT_TRUE(errors);
    EXPECT_EQ(S_OK, errors->InterfaceSupportsErrorInfo(IID_IVault));
    const auto class_info = query<IProvideClassInfo>(object.get());
    ASSERT_TRUE(class_info);
    win32::ComPtr<ITypeInfo> info;
    ASSERT_EQ(S_OK, class_info->GetClassInfo(info.put()));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
    EXPECT_EQ(CLSID_Vault, attributes->guid);
    info->ReleaseTypeAttr(attributes);

    win32::ComPtr<IUnknown> inner;
    // Asking for an aggregated instance must fail with CLASS_E_NOAGGREGATION.
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              vault_factory()->CreateInstance(object.get(), IID_IUnknown, reinterpret_cast<void**>(inner.put())));
}

} // namespace
} // namespace sorvanex::test

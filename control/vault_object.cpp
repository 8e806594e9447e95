/*
 * Implements the Vault automation object's members on top of sorvane::TSorvaneVault. String
 * members go through string_result, which turns a non-success result code into failure_for's
 * HRESULT with error information worded by a describe function. File members return the result
 * code as a LONG through answer and send progress to events_. Bad arguments, such as an unknown
 * Scope or an unusable recipient list, surface as win32::OleError thrown inside those wrappers,
 * all against vault_errors.
 */
#include "vault_object.h"

#include "bstr.h"
#include "member_results.h"
#include "progress_events.h"
#include "protected_identities.h"
#include "protected_string.h"
#include "script_texts.h"
#include "secret_bytes.h"
#include "text/utf.h"

#include <optional>
#include <string>

namespace sorvanex {
namespace {

// The interface and ProgID that every error raised by this object names.
ErrorSource vault_errors() { return {&IID_IVault, L"SorvaneX.Vault"}; }

// "-3 = Invalid key / File is not encrypted" without its "-3 = ".
std::wstring description_of(sorvane::FileOperation operation, std::int32_t code)
{
    const std::string_view text = sorvane::result_text(operation, code);
    // For "-3 = Invalid key", find gives 2, so the text is cut from 5 and leaves "Invalid key".
    const std::string_view sentence = text.substr(std::min(text.size(), text.find(" = ") + 3));
    return {sentence.begin(), sentence.end()}; // ASCII
}

// A string member reads no file: its only unreadable input is a text with no UTF-8.
std::wstring string_failure(sorvane::FileOperation operation, std::int32_t code)
{
    // The code for an unopenable input is reused here for a text that cannot be converted.
    if (code == sorvane::result_input_unopenable)
        return L"The text is not valid Unicode: it holds a lone surrogate";
    return description_of(operation, code);
}

// An age member's keys are its recipients or identities, not a key.
std::wstring age_string_failure(sorvane::FileOperation operation, std::int32_t code)
{
    // The wording falls through from age-specific, to string-specific, to the component's own
    // text.
    if (code == sorvane::result_empty_key)
        return L"No age recipient or identity, or one that is not valid";
    return string_failure(operation, code);
}

// What UnprotectString raises for every text it cannot open: Windows does not tell a
// damaged blob from another user's.
constexpr wchar_t unprotect_failure[] =
    L"The text is not protected data that this user or machine can open: damaged, or protected "
    L"by another user or on another machine";

// ProtectString's Scope: 0 the current user, 1 the local machine.
std::optional<win32::ProtectionScope> protection_scope(LONG scope)
{
    // Any other Scope yields nullopt, which ProtectString rejects with E_INVALIDARG.
    switch (scope) {
    case 0: return win32::ProtectionScope::current_user;
    case 1: return win32::ProtectionScope::local_machine;
    default: return std::nullopt;
    }
}

// The accepted KdfCost values, as the component's bounds give them.
std::wstring kdf_cost_range()
{
    return std::to_wstring(sorvane::format2::min_log2_n) + L" to " + std::to_wstring(sorvane::format2::max_log2_n());
}

} // namespace

win32::ComPtr<IUnknown> TVault::create(IUnknown* outer)
{
    // Aggregation is refused with an empty result, not an exception.
    if (outer)
        return {};
    // The count starts at one, and that reference is the one handed to the caller.
    return win32::ComPtr<IUnknown>::adopt(static_cast<IVault*>(new TVault()));
}

TVault::TVault()
    : DispatchBase(IID_IVault, CLSID_Vault, OwnLibrary::vault, DIID_IVaultEvents),
      events_(*static_cast<IVault*>(this), *this, DIID_IVaultEvents, SIZE_MAX)
{
}

HRESULT TVault::failure_for(std::int32_t code) { return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x200 - code); }

HRESULT TVault::QueryInterface(REFIID iid, void** result)
{
    if (!result)
        return E_POINTER;
    // IUnknown and IDispatch map to the same IVault pointer as IVault itself, so every query for
    // IUnknown gives one identity.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IVault)
        *result = static_cast<IVault*>(this);
    else if (iid == IID_ISupportErrorInfo)
        *result = static_cast<ISupportErrorInfo*>(this);
    else if (iid == IID_IProvideClassInfo || iid == IID_IProvideClassInfo2)
        *result = static_cast<IProvideClassInfo2*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *result = static_cast<IConnectionPointContainer*>(this);
    else
        *result = nullptr;
    // The out pointer is already null when E_NOINTERFACE is returned.
    if (!*result)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG TVault::AddRef() { return ++references_; }

ULONG TVault::Release()
{
    // The decremented value is kept in a local because the members are gone after delete.
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

template<class Crypt>
HRESULT TVault::string_result(BSTR* out, sorvane::FileOperation operation, Describe describe, Crypt&& crypt)
{
    // The out pointer is checked and cleared before any work, so every failure leaves it null.
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return guarded(vault_errors(), [&] {
        std::u16string text;
        // The plaintext or ciphertext buffer is wiped on every exit, after any copy into the BSTR.
        const sorvane::WipeOnExit wipe(text);
        const std::int32_t code = crypt(text);
        // The HRESULT from report_error becomes the member's result.
        if (code != sorvane::result_success)
            return report_error(vault_errors(), failure_for(code), describe(operation, code));
        *out = win32::allocate_bstr(text);
        return S_OK;
    });
}

HRESULT TVault::EncryptString(BSTR Key, BSTR InString, BSTR* Value)
{
    // Key-based string members use string_failure; the age members below use age_string_failure.
    return string_result(Value, sorvane::FileOperation::encrypt, string_failure, [&](std::u16string& text) {
        return vault_.EncryptString(win32::text_of(Key), win32::text_of(InString), text);
    });
}

HRESULT TVault::DecryptString(BSTR Key, BSTR InString, BSTR* Value)
{
    return string_result(Value, sorvane::FileOperation::decrypt, string_failure, [&](std::u16string& text) {
        return vault_.DecryptString(win32::text_of(Key), win32::text_of(InString), text);
    });
}

HRESULT TVault::EncryptFile(BSTR Key, BSTR InPath, BSTR OutPath, LONG* Value)
{
    return answer(vault_errors(), Value, [&] {
        // The braces make any narrowing of the result code into LONG ill-formed.
        return LONG{encrypt_file(vault_, win32::text_of(Key), win32::text_of(InPath), win32::text_of(OutPath),
                                 progress_events(events_))};
    });
}

HRESULT TVault::DecryptFile(BSTR Key, BSTR InPath, BSTR OutPath, LONG* Value)
{
    return answer(vault_errors(), Value, [&] {
        return LONG{decrypt_file(vault_, win32::text_of(Key), win32::text_of(InPath), win32::text_of(OutPath),
                                 progress_events(events_))};
    });
}

HRESULT TVault::UpgradeFile(BSTR Key, BSTR InPath, BSTR OutPath, LONG* Value)
{
    return answer(vault_errors(), Value, [&] {
        return LONG{vault_.UpgradeFile(win32::text_of(Key), win32::text_of(InPath), win32::text_of(OutPath),
                                       progress_events(events_))};
    });
}

HRESULT TVault::IsVaultFile(BSTR InPath, VARIANT_BOOL* Value)
{
    // A static check: it uses neither this object's settings nor its events.
    return answer(vault_errors(), Value,
                  [&] { return to_variant_bool(sorvane::TSorvaneVault::IsVaultFile(win32::text_of(InPath))); });
}

HRESULT TVault::get_KdfCost(LONG* Value)
{
    return answer(vault_errors(), Value, [&] { return static_cast<LONG>(vault_.KdfCost()); });
}

HRESULT TVault::put_KdfCost(LONG Value)
{
    return guarded(vault_errors(), [&] {
        // Negative values are rejected before the cast, which would otherwise turn -1 into a huge
        // unsigned value. SetKdfCost returns false for costs outside its bounds.
        if (Value < 0 || !vault_.SetKdfCost(static_cast<unsigned>(Value)))
            return report_error(vault_errors(), E_INVALIDARG, L"KdfCost must be from " + kdf_cost_range());
        return S_OK;
    });
}

HRESULT TVault::GenerateIdentity(BSTR* Value)
{
    // Tagged as an encrypt operation so that failures take encryption's wording.
    return string_result(Value, sorvane::FileOperation::encrypt, age_string_failure,
                         [&](std::u16string& identity) { return vault_.GenerateIdentity(identity); });
}

HRESULT TVault::RecipientOf(BSTR Identity, BSTR* Value)
{
    return string_result(Value, sorvane::FileOperation::encrypt, age_string_failure, [&](std::u16string& recipient) {
        return vault_.RecipientOf(win32::text_of(Identity), recipient);
    });
}

HRESULT TVault::EncryptFileTo(VARIANT Recipients, BSTR InPath, BSTR OutPath, LONG* Value)
{
    return answer(vault_errors(), Value, [&] {
        // Parsed inside the lambda so that a bad VARIANT is reported through answer; the name
        // tells which argument was wrong.
        const ScriptTexts recipients(Recipients, "Recipients");
        return LONG{vault_.EncryptFileTo(recipients.texts(), win32::text_of(InPath), win32::text_of(OutPath),
                                         progress_events(events_))};
    });
}

HRESULT TVault::DecryptFileWith(VARIANT Identities, BSTR InPath, BSTR OutPath, LONG* Value)
{
    return answer(vault_errors(), Value, [&] {
        const ScriptTexts identities(Identities, "Identities");
        // Identities may arrive as ProtectString's text; they are opened before decryption.
        const OpenedIdentities opened(identities.texts());
        return LONG{vault_.DecryptFileWith(opened.texts(), win32::text_of(InPath), win32::text_of(OutPath),
                                           progress_events(events_))};
    });
}

HRESULT TVault::EncryptStringTo(VARIANT Recipients, BSTR Text, BSTR* Value)
{
    return string_result(Value, sorvane::FileOperation::encrypt, age_string_failure, [&](std::u16string& armored) {
        // The recipients are parsed inside string_result, so a bad list is handled by its guard.
        const ScriptTexts recipients(Recipients, "Recipients");
        return vault_.EncryptStringTo(recipients.texts(), win32::text_of(Text), armored);
    });
}

HRESULT TVault::DecryptStringWith(VARIANT Identities, BSTR Armored, BSTR* Value)
{
    return string_result(Value, sorvane::FileOperation::decrypt, age_string_failure, [&](std::u16string& text) {
        const ScriptTexts identities(Identities, "Identities");
        const OpenedIdentities opened(identities.texts());
        return vault_.DecryptStringWith(opened.texts(), win32::text_of(Armored), text);
    });
}

HRESULT TVault::ProtectString(BSTR Text, LONG Scope, BSTR* Value)
{
    return answer(vault_errors(), Value, [&] {
        const auto scope = protection_scope(Scope);
        if (!scope)
            throw win32::OleError(E_INVALIDARG, "Scope must be 0 (the current user) or 1 (this machine)");
        std::string protected_text;
        if (const HRESULT status = win32::protect_string(win32::text_of(Text), *scope, protected_text); FAILED(status))
            throw win32::OleError(status, "Windows could not protect the text");
        // Each char of the protected text becomes one UTF-16 unit; UnprotectString narrows the
        // text back with utf16_to_utf8.
        return win32::allocate_bstr(std::u16string(protected_text.begin(), protected_text.end()));
    });
}

HRESULT TVault::UnprotectString(BSTR Protected, BSTR* Value)
{
    // Not built on string_result: there is no result code to describe, only one fixed message.
    if (!Value)
        return E_POINTER;
    *Value = nullptr;
    return guarded(vault_errors(), [&] {
        const std::string ascii = sorvane::utf16_to_utf8(win32::text_of(Protected));
        auto text = win32::unprotect_string(ascii);
        // Every failure to unprotect is reported with result_damaged's HRESULT.
        if (!text)
            return report_error(vault_errors(), failure_for(sorvane::result_damaged), unprotect_failure);
        // The unprotected text is wiped once it has been copied into the BSTR.
        const sorvane::WipeOnExit wipe(*text);
        *Value = win32::allocate_bstr(*text);
        return S_OK;
    });
}

} // namespace sorvanex

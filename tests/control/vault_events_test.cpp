// The Vault's Progress events as the hosts that connect to them see them. One client
// connects as a script host does: IProvideClassInfo2 names the source interface, the
// type information gives the Progress member, and a late-bound IDispatch sink is
// advised. The other is an early-bound sink written against the interface header. Both
// count the events of every file member and cancel one halfway.
#include "SorvaneVault_h.h"
#include "control_library.h"
#include "progress_throttle.h"
#include "result_codes.h"

#include <gtest/gtest.h>
#include <olectl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace sorvanex::test {
namespace {

using namespace std::chrono_literals;

// One Progress report as the sink received it. Both counts are doubles because they arrive as
// VT_R8 arguments.
struct Event {
    double done;
    double total;
};

// What a sink answers an event: true sets Cancel.
using Decide = std::function<bool(const Event&)>;

// Records each Progress event and sets Cancel as `decide` says. It serves the events
// interface `events_iid` and takes `progress_id` as Progress, however its host found them.
class ProgressSink final : public IVaultEvents {
public:
    // The IID and DISPID come from the client's own discovery, so the sink answers only what that
    // host found. If discovery found the wrong pair, Invoke refuses the events and counts them in
    // malformed.
    ProgressSink(const IID& events_iid, DISPID progress_id, Decide decide)
        : events_iid_(events_iid), progress_id_(progress_id), decide_(std::move(decide))
    {
    }

    // Only IUnknown, IDispatch and the discovered events interface are served. Any other IID is
    // passed to hand_out with nullptr in place of this sink.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override
    {
        const bool served = iid == IID_IUnknown || iid == IID_IDispatch || iid == events_iid_;
        return hand_out(served ? this : nullptr, result);
    }
    // The sink lives on the test's stack, so the count is only tracked and the object is never
    // freed. It starts at 1 for the test's own hold, and the test checks it is back at 1 after
    // unadvising, which shows the Vault released every reference it took.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    // The sink describes no type information. Only Invoke is used to take the events.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

    // The arguments by position, last first: Cancel, BytesTotal, BytesDone.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        // A call with another DISPID, or one that is not a method call such as a property get, is
        // counted as malformed instead of being dropped silently.
        if (id != progress_id_ || !(flags & DISPATCH_METHOD))
            return ++malformed, DISP_E_MEMBERNOTFOUND;
        // Exactly three positional arguments are accepted. Named arguments are refused.
        if (!parameters || parameters->cArgs != 3 || parameters->cNamedArgs != 0)
            return ++malformed, DISP_E_BADPARAMCOUNT;
        const VARIANTARG* arguments = parameters->rgvarg;
        // The types must match exactly. A by-value Cancel or an integer count fails as a type
        // mismatch and is counted.
        if (arguments[0].vt != (VT_BYREF | VT_BOOL) || arguments[1].vt != VT_R8 || arguments[2].vt != VT_R8)
            return ++malformed, DISP_E_TYPEMISMATCH;
        // The event is recorded before decide runs, so the cancelling event is always the last one
        // stored.
        events.push_back({arguments[2].dblVal, arguments[1].dblVal});
        // Cancel is only ever set, never cleared, so a value already set by the caller stays as it
        // was.
        if (decide_(events.back()))
            *arguments[0].pboolVal = VARIANT_TRUE;
        return S_OK;
    }

    // Public so the tests can read it directly. The 1 is the test's own reference.
    ULONG references = 1;
    // Counts calls refused for a wrong id, flags, argument count or argument types.
    int malformed = 0;
    std::vector<Event> events;

private:
    // The IID this sink answers QueryInterface for, as its client found it.
    const IID events_iid_;
    // The DISPID that Invoke accepts as Progress.
    const DISPID progress_id_;
    // Called once for each accepted event; a true result sets Cancel.
    Decide decide_;
};

// A sink advised on the object's point for `iid`, and unadvised when this goes.
class Advised {
public:
    // status stays E_FAIL unless Advise was reached, so a missing container or a missing point
    // shows up as a failed status that the caller asserts on. A missing container also fails the
    // EXPECT here.
    Advised(IUnknown* object, const IID& iid, IUnknown* sink)
    {
        const auto container = query<IConnectionPointContainer>(object);
        EXPECT_TRUE(container);
        if (!container || container->FindConnectionPoint(iid, point_.put()) != S_OK)
            return;
        status = point_->Advise(sink, &cookie_);
    }
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;
    // Unadvise runs only after a successful Advise, because only then does cookie_ name a
    // connection. Callers declare the sink first so this object is destroyed before it.
    ~Advised()
    {
        if (status == S_OK)
            point_->Unadvise(cookie_);
    }

    // The result of Advise, or E_FAIL if Advise never ran.
    HRESULT status = E_FAIL;

private:
    win32::ComPtr<IConnectionPoint> point_;
    // Set by Advise and used only when status is S_OK.
    DWORD cookie_ = 0;
};

// The defaults GUID_NULL and DISPID_UNKNOWN are what every failure path returns through {}. The
// sink helper's EXPECTs report them.
struct EventsFound {
    IID iid = GUID_NULL;
    DISPID progress = DISPID_UNKNOWN;
};

// What a script host does with WScript.CreateObject(progid, prefix): the default source
// interface from IProvideClassInfo2, found among the class's implemented types, and the
// Progress member's id from its type information.
EventsFound find_events_as_a_script_host(IUnknown* object)
{
    EventsFound found;
    const auto class_info = query<IProvideClassInfo2>(object);
    // The class info names the default source dispinterface. Without it there is nothing to look
    // up, so the result is empty.
    if (!class_info || class_info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &found.iid) != S_OK)
        return {};
    win32::ComPtr<ITypeInfo> coclass;
    if (class_info->GetClassInfo(coclass.put()) != S_OK)
        return {};
    TYPEATTR* attributes = nullptr;
    coclass->GetTypeAttr(&attributes);
    // Only the count of implemented types is kept, so the attributes are released at once.
    const WORD implemented = attributes->cImplTypes;
    coclass->ReleaseTypeAttr(attributes);
    // Each implemented interface is visited in turn until the default source is found.
    for (UINT index = 0; index < implemented; ++index) {
        INT flags = 0;
        HREFTYPE reference = 0;
        win32::ComPtr<ITypeInfo> source;
        coclass->GetImplTypeFlags(index, &flags);
        // The flags must equal exactly default plus source. The default incoming interface, which
        // carries FDEFAULT alone, is skipped.
        if (flags != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
            continue;
        coclass->GetRefTypeOfImplType(index, &reference);
        // The interface is resolved from its reference. A reference that cannot be resolved ends
        // the search empty.
        if (coclass->GetRefTypeInfo(reference, source.put()) != S_OK)
            return {};
        source->GetTypeAttr(&attributes);
        // The interface counts only if it is the same GUID the class info named and is a
        // dispinterface.
        const bool named = attributes->guid == found.iid && attributes->typekind == TKIND_DISPATCH;
        source->ReleaseTypeAttr(attributes);
        // The name sits in a writable array because GetIDsOfNames takes non-const LPOLESTR
        // pointers.
        wchar_t name[] = L"Progress";
        LPOLESTR names[] = {name};
        // Only the source interface that was named and has a Progress member is returned.
        // Otherwise the loop goes on, and it ends empty.
        if (named && source->GetIDsOfNames(names, 1, &found.progress) == S_OK)
            return found;
    }
    return {};
}

// The test parameter: a printable name and the way this client discovers the events interface and
// the Progress id.
struct Client {
    const char* name;
    std::function<EventsFound(IUnknown* object)> find_events;
};

// The early-bound client takes both values from header constants with no lookup. The script host
// must arrive at the same pair, and the sink helper checks that for both.
const Client clients[] = {
    {"ScriptHost", find_events_as_a_script_host},
    {"EarlyBound",
     [](IUnknown*) {
         return EventsFound{DIID_IVaultEvents, DISPID_VAULT_PROGRESS};
     }},
};

// A member of the Vault that reads `input` and writes `output`.
struct FileMember {
    const char* name;
    std::wstring input;
    // Returns the member's result code when the call succeeds, and otherwise the failing HRESULT
    // as a LONG.
    std::function<LONG(IVault&, const std::wstring& in, const std::wstring& out)> call;
};

// Each test runs once for each client.
class VaultEvents : public testing::TestWithParam<Client> {
protected:
    // Input size in bytes. The cancel test needs at least two reports from each member, the last
    // at or past half of this size.
    static constexpr std::size_t input_size = 512 * 1024;
    // Content placed at the output path so a cancelled call can be shown to leave it untouched.
    static constexpr char earlier_output[] = "an earlier output";

    // Builds one input file for every member: plain, legacy from the older control, sealed by the
    // Vault with the key, and age sealed to a freshly generated recipient.
    void SetUp() override
    {
        ASSERT_EQ(S_OK, vault_factory()->CreateInstance(nullptr, IID_IVault, reinterpret_cast<void**>(vault.put())));
        ASSERT_EQ(S_OK, vault->put_KdfCost(10)); // fast; the events are the same
        std::string plain(input_size, '\0');
        // The byte values vary, and the i/251 term shifts the sequence every 251 bytes. For
        // example i = 251 gives 1757 + 1 = 1758, stored as 1758 mod 256 = 222.
        for (std::size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<char>(i * 7 + i / 251);
        write_file(file(L"plain"), plain);
        // Preset to nonzero so a call that never writes the result fails the check.
        LONG result = 1;
        ASSERT_EQ(S_OK, create_control()->EncryptFile(key().get(), at(L"plain").get(), at(L"legacy").get(), &result));
        ASSERT_EQ(0, result);
        ASSERT_EQ(S_OK, vault->EncryptFile(key().get(), at(L"plain").get(), at(L"sealed").get(), &result));
        ASSERT_EQ(0, result);
        win32::Bstr identity_text, recipient_text;
        ASSERT_EQ(S_OK, vault->GenerateIdentity(identity_text.put()));
        ASSERT_EQ(S_OK, vault->RecipientOf(identity_text.get(), recipient_text.put()));
        // Kept as VARIANTs because EncryptFileTo and DecryptFileWith take VARIANTs. Each owns its
        // own BSTR copy, which TearDown frees.
        identity = variant_of(identity_text);
        recipient = variant_of(recipient_text);
        ASSERT_EQ(S_OK, vault->EncryptFileTo(recipient, at(L"plain").get(), at(L"age").get(), &result));
        ASSERT_EQ(0, result);
    }

    void TearDown() override
    {
        // Frees the BSTR copies made by variant_of.
        VariantClear(&identity);
        VariantClear(&recipient);
    }

    static win32::Bstr key() { return bstr_of(L"events key"); }
    // Copies the text with its explicit length so every unit is kept. The caller owns the new BSTR
    // and frees it with VariantClear.
    static VARIANT variant_of(const win32::Bstr& text)
    {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringLen(text.get(), SysStringLen(text.get()));
        return value;
    }
    std::wstring file(const std::wstring& name) const { return folder.file(name); }
    win32::Bstr at(const std::wstring& name) const { return bstr_of(file(name)); }
    // Names directly in the test folder, without recursing. Comparing two listings shows whether a
    // call left a new or temporary file behind.
    std::set<std::wstring> listing() const
    {
        std::set<std::wstring> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.insert(entry.path().filename().wstring());
        return names;
    }

    // Pairs each file member with an input it can read: the plain file for both encryptions,
    // sealed for DecryptFile, legacy for UpgradeFile and age for DecryptFileWith.
    std::vector<FileMember> members()
    {
        LONG result = 1;
        // Folds the HRESULT and the result code into one value, so each test compares against 0 or
        // result_cancelled alone.
        const auto checked = [&result](HRESULT status) { return status == S_OK ? result : LONG{status}; };
        return {
            {"EncryptFile", L"plain",
             [&, checked](IVault& v, const std::wstring& in, const std::wstring& out) {
                 return checked(v.EncryptFile(key().get(), bstr_of(in).get(), bstr_of(out).get(), &result));
             }},
            {"DecryptFile", L"sealed",
             [&, checked](IVault& v, const std::wstring& in, const std::wstring& out) {
                 return checked(v.DecryptFile(key().get(), bstr_of(in).get(), bstr_of(out).get(), &result));
             }},
            {"UpgradeFile", L"legacy",
             [&, checked](IVault& v, const std::wstring& in, const std::wstring& out) {
                 return checked(v.UpgradeFile(key().get(), bstr_of(in).get(), bstr_of(out).get(), &result));
             }},
            {"EncryptFileTo", L"plain",
             [&, checked](IVault& v, const std::wstring& in, const std::wstring& out) {
                 return checked(v.EncryptFileTo(recipient, bstr_of(in).get(), bstr_of(out).get(), &result));
             }},
            {"DecryptFileWith", L"age",
             [&, checked](IVault& v, const std::wstring& in, const std::wstring& out) {
                 return checked(v.DecryptFileWith(identity, bstr_of(in).get(), bstr_of(out).get(), &result));
             }},
        };
    }

    // A sink of this test's client, deciding as `decide` says.
    ProgressSink sink(Decide decide)
    {
        // Discovery runs against the live Vault each time. The sink is built from whatever was
        // found, so a wrong discovery fails both here and in Invoke.
        const EventsFound found = GetParam().find_events(vault.get());
        EXPECT_EQ(DIID_IVaultEvents, found.iid);
        EXPECT_EQ(DISPID_VAULT_PROGRESS, found.progress);
        return ProgressSink(found.iid, found.progress, std::move(decide));
    }

    TemporaryFolder folder{L"sorvane-vault-events"};
    win32::ComPtr<IVault> vault;
    VARIANT identity{}, recipient{};
};

TEST_P(VaultEvents, EveryFileMemberReportsThrottledAndEndsWithOneFinalEvent)
{
    for (const FileMember& member : members()) {
        SCOPED_TRACE(member.name);
        // This sink never cancels, so every member runs to completion.
        ProgressSink counting = sink([](const Event&) { return false; });
        {
            // The inner block unadvises before the reference count is checked below.
            const Advised advised(vault.get(), DIID_IVaultEvents, &counting);
            ASSERT_EQ(S_OK, advised.status);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(0, member.call(*vault.get(), file(member.input), file(L"out")));
            const auto elapsed = std::chrono::steady_clock::now() - start;
            // At most one event per 100 ms from the first, and the final one besides.
            EXPECT_LE(counting.events.size(), static_cast<std::size_t>(elapsed / 100ms) + 2);
        }
        EXPECT_EQ(0, counting.malformed);
        ASSERT_FALSE(counting.events.empty());
        // Totals are in input bytes for every member, including the decrypting ones, whose input
        // is the sealed file.
        const double total = static_cast<double>(std::filesystem::file_size(file(member.input)));
        int final_events = 0;
        // Each total must match, done must never decrease, and exactly one event may reach the
        // total.
        for (std::size_t i = 0; i < counting.events.size(); ++i) {
            EXPECT_EQ(total, counting.events[i].total);
            if (i > 0) {
                EXPECT_GE(counting.events[i].done, counting.events[i - 1].done);
            }
            // The bool comparison adds 1 for each event that reaches the total.
            final_events += counting.events[i].done == total;
        }
        EXPECT_EQ(1, final_events);
        // The single event that reaches the total must also be the last one.
        EXPECT_EQ(total, counting.events.back().done);
        EXPECT_EQ(1u, counting.references); // released when unadvised
    }
}

TEST_P(VaultEvents, CancelHalfwayStopsEveryFileMemberAndWritesNothing)
{
    for (const FileMember& member : members()) {
        SCOPED_TRACE(member.name);
        // Rewritten before each member so the check covers that member alone.
        write_file(file(L"out"), earlier_output);
        // Taken after out exists, so a cancelled call must neither remove out nor add any file.
        const std::set<std::wstring> before = listing();
        // A sink as slow as the throttle's interval sees every report, so one comes halfway.
        ProgressSink cancelling = sink([](const Event& event) {
            Sleep(110);
            // Cancels at the first report at or past half. With total 524288, done 262144 gives
            // 524288 >= 524288, so Cancel is set.
            return event.done * 2 >= event.total;
        });
        // Declared after the sink, so it is destroyed first and the Vault never holds a sink that
        // is gone.
        const Advised advised(vault.get(), DIID_IVaultEvents, &cancelling);
        ASSERT_EQ(S_OK, advised.status);
        EXPECT_EQ(sorvane::result_cancelled, member.call(*vault.get(), file(member.input), file(L"out")));
        // At least two events means the cancel did not fall on the very first report.
        ASSERT_GE(cancelling.events.size(), 2u);
        const Event& last = cancelling.events.back(); // the one that cancelled: none after it
        // The last event is at or past half yet short of the total, so the cancel came mid-way and
        // not with the final event.
        EXPECT_GE(last.done * 2, last.total);
        EXPECT_LT(last.done, last.total);
        // The earlier output must be neither replaced nor truncated.
        EXPECT_EQ(earlier_output, read_file(file(L"out")));
        EXPECT_EQ(before, listing());
    }
}

// Test instances are named by each client's name, ScriptHost and EarlyBound.
INSTANTIATE_TEST_SUITE_P(Clients, VaultEvents, testing::ValuesIn(clients),
                         [](const testing::TestParamInfo<Client>& info) { return std::string(info.param.name); });

// GetGUID answers only the default source kind, and the object offers exactly one connection
// point, for IVaultEvents.
TEST(VaultEventSource, IsNamedOnlyForEventsAndHasOnePoint)
{
    win32::ComPtr<IUnknown> object;
    ASSERT_EQ(S_OK, vault_factory()->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(object.put())));
    const auto class_info = query<IProvideClassInfo2>(object.get());
    ASSERT_TRUE(class_info);
    GUID guid{};
    // The kind one past the supported one is refused as an invalid argument.
    EXPECT_EQ(E_INVALIDARG, class_info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID + 1, &guid));
    // A null output pointer is refused with E_POINTER.
    EXPECT_EQ(E_POINTER, class_info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr));

    const auto container = query<IConnectionPointContainer>(object.get());
    ASSERT_TRUE(container);
    win32::ComPtr<IConnectionPoint> point;
    // No point exists for property change notifications.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(IID_IPropertyNotifySink, point.put()));
    EXPECT_EQ(std::vector<IID>{DIID_IVaultEvents}, listed_connection_interfaces(*container.get()));
}

// The throttle on its own, against a clock the test sets.
TEST(ProgressThrottle, PassesOneReportPerIntervalAndAlwaysTheLast)
{
    // One call to due: the done count, the time after start and whether the throttle should pass
    // it.
    struct Report {
        std::uint64_t done;
        std::chrono::milliseconds at;
        bool passed;
    };
    // Trace of the table: 1 at 0 ms passes as the first. 2 at 50 ms and 3 at 99 ms fall within 100
    // ms of it and are held. 4 at exactly 100 ms passes. 5 at 150 ms is 50 ms after it and is
    // held. 6 at 400 ms passes. 10 equals the total and passes only 10 ms later.
    const Report reports[] = {
        {1, 0ms, true},    {2, 50ms, false}, {3, 99ms, false},  {4, 100ms, true},
        {5, 150ms, false}, {6, 400ms, true}, {10, 410ms, true}, // the last, however soon
    };
    sorvanex::ProgressThrottle throttle(100ms);
    const auto start = sorvanex::ProgressThrottle::Clock::now();
    // Every report passes the total 10, so the final one is the report whose done equals 10.
    for (const Report& report : reports)
        EXPECT_EQ(report.passed, throttle.due(report.done, 10, start + report.at)) << report.done;
}

} // namespace
} // namespace sorvanex::test

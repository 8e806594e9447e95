// What a host saves of the control: a property bag, a stream and a storage.
#include "control_library.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace sorvanex::test {
namespace {

// A property bag that remembers the order of its writes.
class MemoryBag final : public IPropertyBag {
public:
    // Answers only IUnknown and IPropertyBag, both with this same pointer, and takes no reference,
    // since the counts below are fixed.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override
    {
        *result = iid == IID_IUnknown || iid == IID_IPropertyBag ? this : nullptr;
        return *result ? S_OK : E_NOINTERFACE;
    }
    // AddRef and Release return constant counts and never delete anything: the bag lives on the
    // test's stack and outlives the control's use of it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override
    {
        // A name the test never stored answers E_INVALIDARG; the load test expects the control to
        // keep its current value for such a name.
        const auto found = values.find(name);
        if (found == values.end())
            return E_INVALIDARG;
        return VariantCopy(value, &found->second);
    }
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override
    {
        // Every write is appended, repeats included, so a property saved twice would appear twice
        // and fail the exact order comparison.
        order.emplace_back(name);
        // VariantCopy clears its destination first, so the slot that operator[] creates must hold
        // a valid empty variant before the copy.
        VariantInit(&values[name]);
        return VariantCopy(&values[name], value);
    }

    std::map<std::wstring, VARIANT> values; // Booleans and strings only: nothing to clear
    // Names in the order Save wrote them.
    std::vector<std::wstring> order;
};

// Sets only the type and the value, which is all VariantCopy and the reads below look at; true
// becomes VARIANT_TRUE, which is -1, not 1.
VARIANT boolean(bool value)
{
    VARIANT result;
    V_VT(&result) = VT_BOOL;
    V_BOOL(&result) = value ? VARIANT_TRUE : VARIANT_FALSE;
    return result;
}

class Persistence : public testing::Test {
protected:
    VARIANT_BOOL read(HRESULT (STDMETHODCALLTYPE ISorvaneA::*reader)(VARIANT_BOOL*))
    {
        // Starts at 1, which is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a getter that
        // writes nothing fails both kinds of expectation.
        VARIANT_BOOL value = 1;
        EXPECT_EQ(S_OK, (control.get()->*reader)(&value));
        return value;
    }

    // Each test gets its own fresh control.
    win32::ComPtr<ISorvaneA> control = create_control();
};

TEST_F(Persistence, PropertyBagGetsFiveBooleansInTypeLibraryOrder)
{
    MemoryBag bag;
    // Only DoubleBuffered is set explicitly; all five writes being true shows that the other four
    // also default to true.
    ASSERT_EQ(S_OK, control->put_DoubleBuffered(VARIANT_TRUE));
    // The second argument clears the dirty flag and the third asks for every property, not only
    // the changed ones.
    ASSERT_EQ(S_OK, query<IPersistPropertyBag>(control.get())->Save(&bag, TRUE, TRUE));
    const std::vector<std::wstring> names = {L"HexEncryptStrings", L"HexChecksum", L"DoubleBuffered", L"Enabled",
                                             L"Visible"};
    EXPECT_EQ(names, bag.order);
    for (const auto& name : names) {
        EXPECT_EQ(VT_BOOL, V_VT(&bag.values[name])) << name;
        EXPECT_EQ(VARIANT_TRUE, V_BOOL(&bag.values[name])) << name;
    }
}

TEST_F(Persistence, PropertyBagLoadSetsWhatItFindsAndKeepsTheRest)
{
    MemoryBag bag;
    // The bag holds HexChecksum, Visible and DoubleBuffered; HexEncryptStrings and Enabled are
    // absent.
    bag.values[L"HexChecksum"] = boolean(false);
    bag.values[L"Visible"] = boolean(false);
    VARIANT text;
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(L"0"); // hosts that store text
    bag.values[L"DoubleBuffered"] = text;
    // Set to false before loading, so its absence from the bag must keep false rather than restore
    // the default true.
    ASSERT_EQ(S_OK, control->put_HexEncryptStrings(VARIANT_FALSE));

    ASSERT_EQ(S_OK, query<IPersistPropertyBag>(control.get())->Load(&bag, nullptr));
    // The map never clears its variants, so the string is freed by hand once Load no longer needs
    // the bag.
    SysFreeString(V_BSTR(&bag.values[L"DoubleBuffered"]));
    EXPECT_EQ(VARIANT_FALSE, read(&ISorvaneA::get_HexEncryptStrings)); // missing: unchanged
    EXPECT_EQ(VARIANT_FALSE, read(&ISorvaneA::get_HexChecksum));
    // The stored text "0" must load as false, just like a stored boolean.
    EXPECT_EQ(VARIANT_FALSE, read(&ISorvaneA::get_DoubleBuffered));
    // Absent from the bag and true by default, so it stays true.
    EXPECT_EQ(VARIANT_TRUE, read(&ISorvaneA::get_Enabled));
    EXPECT_EQ(VARIANT_FALSE, read(&ISorvaneA::get_Visible));
}

TEST_F(Persistence, StreamAndStorageCarryTheFormatFlags)
{
    const auto stream_persist = query<IPersistStreamInit>(control.get());
    // A new control starts clean (S_FALSE); any property change makes it dirty (S_OK).
    EXPECT_EQ(S_FALSE, stream_persist->IsDirty());
    ASSERT_EQ(S_OK, control->put_HexChecksum(VARIANT_FALSE));
    EXPECT_EQ(S_OK, stream_persist->IsDirty());

    win32::ComPtr<IStream> stream;
    // With no HGLOBAL given, the stream allocates its own growable memory and frees it when
    // released.
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    // Saving with TRUE clears the dirty flag, which the next line checks.
    ASSERT_EQ(S_OK, stream_persist->Save(stream.get(), TRUE));
    EXPECT_EQ(S_FALSE, stream_persist->IsDirty());
    win32::ComPtr<ILockBytes> bytes;
    win32::ComPtr<IStorage> storage;
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()));
    // An in-memory compound file serves as the storage, so nothing touches the disk.
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                 storage.put()));
    ASSERT_EQ(S_OK, query<IPersistStorage>(control.get())->Save(storage.get(), TRUE));

    // A new control is loaded first from the stream and then from the storage; each copy must show
    // the changed HexChecksum (false) and the default HexEncryptStrings (true).
    for (const bool from_storage : {false, true}) {
        const auto copy = create_control();
        if (from_storage) {
            ASSERT_EQ(S_OK, query<IPersistStorage>(copy.get())->Load(storage.get()));
        } else {
            // Save left the stream's position at its end, so it is rewound before each load.
            const LARGE_INTEGER start{};
            stream->Seek(start, STREAM_SEEK_SET, nullptr);
            ASSERT_EQ(S_OK, query<IPersistStreamInit>(copy.get())->Load(stream.get()));
        }
        // Both start opposite to the expected values, so a getter that writes nothing fails.
        VARIANT_BOOL hex_checksum = VARIANT_TRUE, hex_strings = VARIANT_FALSE;
        copy->get_HexChecksum(&hex_checksum);
        copy->get_HexEncryptStrings(&hex_strings);
        EXPECT_EQ(VARIANT_FALSE, hex_checksum);
        EXPECT_EQ(VARIANT_TRUE, hex_strings);
    }

    // A stream that holds something else is refused and changes nothing.
    win32::ComPtr<IStream> foreign;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, foreign.put()));
    // Writes exactly the 15 characters of the text, with no terminator.
    foreign->Write("not ours at all", 15, nullptr);
    const LARGE_INTEGER start{};
    foreign->Seek(start, STREAM_SEEK_SET, nullptr);
    const auto fresh = create_control();
    // The refused load must return E_FAIL and leave the fresh control's HexChecksum at its default
    // true; the variable starts false so only a real write passes.
    EXPECT_EQ(E_FAIL, query<IPersistStreamInit>(fresh.get())->Load(foreign.get()));
    VARIANT_BOOL hex_checksum = VARIANT_FALSE;
    fresh->get_HexChecksum(&hex_checksum);
    EXPECT_EQ(VARIANT_TRUE, hex_checksum);
}

} // namespace
} // namespace sorvanex::test

#include "persist_stream_base.h"

#include "SorvaneX_h.h"

#include <cstdint>

namespace sorvanex {
namespace {

// The saved form: a tag that names the layout, then both flags as 32-bit Booleans.
// Streams and storages keep only the component's own published properties; a property
// bag (property_bag_base.cpp) keeps, by name, every read-write property of ISorvaneA,
// the window's DoubleBuffered, Enabled and Visible included. Saved streams depend on
// this fixed layout, so the two sets stay apart.
struct SavedFlags {
    std::uint32_t tag;
    std::int32_t hex_encrypt_strings;
    std::int32_t hex_checksum;
};
constexpr std::uint32_t saved_flags_tag = 0x31585653; // "SVX1"
constexpr wchar_t contents_name[] = L"Contents";
constexpr DWORD stream_mode = STGM_SHARE_EXCLUSIVE;

} // namespace

HRESULT PersistStreamBase::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_SorvaneA;
    return S_OK;
}

HRESULT PersistStreamBase::IsDirty() { return state().dirty ? S_OK : S_FALSE; }

HRESULT PersistStreamBase::Load(LPSTREAM stream)
{
    if (!stream)
        return E_POINTER;
    SavedFlags saved{};
    ULONG read = 0;
    const HRESULT status = stream->Read(&saved, sizeof saved, &read);
    if (FAILED(status))
        return status;
    if (read != sizeof saved || saved.tag != saved_flags_tag)
        return E_FAIL;
    ControlState& control = state();
    control.component.SetHexEncryptStrings(saved.hex_encrypt_strings != 0);
    control.component.SetHexChecksum(saved.hex_checksum != 0);
    control.dirty = false;
    return S_OK;
}

HRESULT PersistStreamBase::Save(LPSTREAM stream, BOOL clear_dirty)
{
    if (!stream)
        return E_POINTER;
    ControlState& control = state();
    const SavedFlags saved{saved_flags_tag, control.component.HexEncryptStrings() ? -1 : 0,
                           control.component.HexChecksum() ? -1 : 0};
    ULONG written = 0;
    const HRESULT status = stream->Write(&saved, sizeof saved, &written);
    if (FAILED(status))
        return status;
    if (written != sizeof saved)
        return STG_E_MEDIUMFULL;
    if (clear_dirty)
        control.dirty = false;
    return S_OK;
}

HRESULT PersistStreamBase::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    size->QuadPart = sizeof(SavedFlags);
    return S_OK;
}

HRESULT PersistStreamBase::InitNew() { return S_OK; }

HRESULT PersistStreamBase::InitNew(IStorage*) { return S_OK; }

HRESULT PersistStreamBase::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    win32::ComPtr<IStream> stream;
    const HRESULT status = storage->OpenStream(contents_name, nullptr, STGM_READ | stream_mode, 0, stream.put());
    return FAILED(status) ? status : Load(stream.get());
}

HRESULT PersistStreamBase::Save(IStorage* storage, BOOL)
{
    if (!storage)
        return E_POINTER;
    win32::ComPtr<IStream> stream;
    const HRESULT status =
        storage->CreateStream(contents_name, STGM_CREATE | STGM_WRITE | stream_mode, 0, 0, stream.put());
    return FAILED(status) ? status : Save(stream.get(), TRUE);
}

HRESULT PersistStreamBase::SaveCompleted(IStorage*) { return S_OK; }
HRESULT PersistStreamBase::HandsOffStorage() { return S_OK; }

} // namespace sorvanex

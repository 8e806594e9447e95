/*
 * Implements the SorvaneA control as an aggregatable COM object. Every interface's IUnknown
 * delegates to controlling_, which is the outer object when aggregated and the nested InnerUnknown
 * otherwise. InnerUnknown owns the reference count and answers QueryInterface through
 * interface_for. The ISorvaneA methods forward to the component and window held in ControlState,
 * and each call is wrapped in answer for results or change for writes. Writes that a container
 * should save also call changed, which sets the dirty flag.
 */
#include "sorvane_a.h"

#include "bstr.h"
#include "member_results.h"

namespace sorvanex {

win32::ComPtr<IUnknown> TSorvaneA::create(IUnknown* outer)
{
    // The object starts with the one reference held in references_, and adopt takes it over. The
    // caller gets the inner IUnknown, which is the one an aggregating outer object must keep.
    auto* object = new TSorvaneA(outer);
    return win32::ComPtr<IUnknown>::adopt(&object->inner_);
}

TSorvaneA::TSorvaneA(IUnknown* outer)
    : controlling_(outer ? outer : &inner_),
      state_(std::make_unique<ControlState>(*controlling_, *this, [this](IUnknown* sink) {
          // The static_cast assumes sink already points at an ISorvaneAEvents, because no
          // QueryInterface is made here.
          events_sink_ = win32::ComPtr<ISorvaneAEvents>(static_cast<ISorvaneAEvents*>(sink));
      }))
{
}

TSorvaneA::~TSorvaneA() = default;

// With an outer object, identity and lifetime belong to that object; without one, these three
// calls reach inner_.
HRESULT TSorvaneA::QueryInterface(REFIID iid, void** result) { return controlling_->QueryInterface(iid, result); }
ULONG TSorvaneA::AddRef() { return controlling_->AddRef(); }
ULONG TSorvaneA::Release() { return controlling_->Release(); }

HRESULT TSorvaneA::InnerUnknown::QueryInterface(REFIID iid, void** result)
{
    // A null out pointer is refused. IID_IUnknown then gives inner_ itself rather than a pointer
    // from interface_for, which keeps the non-delegating identity apart from the delegating
    // interfaces.
    if (!result)
        return E_POINTER;
    *result = iid == IID_IUnknown ? this : owner_.interface_for(iid);
    if (!*result)
        return E_NOINTERFACE;
    // The AddRef goes through the returned pointer. On inner_ it counts directly; on any other
    // interface it goes through controlling_, which is the outer object when aggregated.
    static_cast<IUnknown*>(*result)->AddRef();
    return S_OK;
}

ULONG TSorvaneA::InnerUnknown::AddRef() { return ++owner_.references_; }

ULONG TSorvaneA::InnerUnknown::Release()
{
    // The count is atomic, so calls from several threads keep it exact. left is taken from the
    // decrement and not re-read from the member, which is already destroyed after the delete.
    const ULONG left = --owner_.references_;
    if (left == 0)
        delete &owner_;
    return left;
}

// Maps an interface ID to this object cast to the base that implements it, and several IDs share
// one pointer. For example, IID_IDispatch and IID_ISorvaneA both give the ISorvaneA pointer. Null
// means the interface is not supported.
void* TSorvaneA::interface_for(REFIID iid)
{
    if (iid == IID_ISorvaneA || iid == IID_IDispatch)
        return static_cast<ISorvaneA*>(this);
    if (iid == IID_ISupportErrorInfo)
        return static_cast<ISupportErrorInfo*>(this);
    if (iid == IID_IProvideClassInfo)
        return static_cast<IProvideClassInfo*>(this);
    if (iid == IID_IOleObject)
        return static_cast<IOleObject*>(this);
    if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject)
        return static_cast<IOleInPlaceObject*>(this);
    if (iid == IID_IOleInPlaceActiveObject)
        return static_cast<IOleInPlaceActiveObject*>(this);
    if (iid == IID_IOleControl)
        return static_cast<IOleControl*>(this);
    if (iid == IID_IViewObject || iid == IID_IViewObject2)
        return static_cast<IViewObject2*>(this);
    if (iid == IID_IDataObject)
        return static_cast<IDataObject*>(this);
    if (iid == IID_IPersist || iid == IID_IPersistStreamInit)
        return static_cast<IPersistStreamInit*>(this);
    if (iid == IID_IPersistStorage)
        return static_cast<IPersistStorage*>(this);
    if (iid == IID_IPersistPropertyBag)
        return static_cast<IPersistPropertyBag*>(this);
    if (iid == IID_IPerPropertyBrowsing)
        return static_cast<IPerPropertyBrowsing*>(this);
    if (iid == IID_ISpecifyPropertyPages)
        return static_cast<ISpecifyPropertyPages*>(this);
    if (iid == IID_IQuickActivate)
        return static_cast<IQuickActivate*>(this);
    if (iid == IID_IObjectSafety)
        return static_cast<IObjectSafety*>(this);
    if (iid == IID_IConnectionPointContainer)
        return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
}

HRESULT TSorvaneA::EncryptString(BSTR Key, BSTR InString, BSTR* Value)
{
    // Under COM's out-parameter rule, the caller owns the returned BSTR and frees it.
    return answer(Value, [&] {
        return win32::allocate_bstr(state_->component.EncryptString(win32::text_of(Key), win32::text_of(InString)));
    });
}

HRESULT TSorvaneA::DecryptString(BSTR Key, BSTR InString, BSTR* Value)
{
    return answer(Value, [&] {
        return win32::allocate_bstr(state_->component.DecryptString(win32::text_of(Key), win32::text_of(InString)));
    });
}

HRESULT TSorvaneA::EncryptFile(BSTR Key, BSTR InPath, BSTR OutPath, LONG* Value)
{
    return answer(Value, [&] {
        // LONG{...} is list-initialisation, so a result type that would narrow into LONG fails to
        // compile rather than being cut.
        return LONG{
            encrypt_file(state_->component, win32::text_of(Key), win32::text_of(InPath), win32::text_of(OutPath))};
    });
}

HRESULT TSorvaneA::DecryptFile(BSTR Key, BSTR InPath, BSTR OutPath, LONG* Value)
{
    return answer(Value, [&] {
        return LONG{
            decrypt_file(state_->component, win32::text_of(Key), win32::text_of(InPath), win32::text_of(OutPath))};
    });
}

HRESULT TSorvaneA::WipeFile(BSTR InPath, LONG* Value)
{
    return answer(Value, [&] { return LONG{state_->component.WipeFile(win32::text_of(InPath))}; });
}

HRESULT TSorvaneA::StringChecksum(BSTR InString, BSTR* Value)
{
    return answer(Value,
                  [&] { return win32::allocate_bstr(state_->component.StringChecksum(win32::text_of(InString))); });
}

HRESULT TSorvaneA::FileChecksum(BSTR InPath, BSTR* Value)
{
    return answer(Value, [&] { return win32::allocate_bstr(state_->component.FileChecksum(win32::text_of(InPath))); });
}

HRESULT TSorvaneA::get_HexEncryptStrings(VARIANT_BOOL* Value)
{
    return answer(Value, [&] { return to_variant_bool(state_->component.HexEncryptStrings()); });
}

HRESULT TSorvaneA::put_HexEncryptStrings(VARIANT_BOOL Value)
{
    return change([&] {
        // Any nonzero VARIANT_BOOL counts as true, which covers VARIANT_TRUE (-1) as well as other
        // nonzero values a caller may pass.
        state_->component.SetHexEncryptStrings(Value != 0);
        // changed sets the dirty flag that set_clean clears.
        changed();
    });
}

HRESULT TSorvaneA::get_HexChecksum(VARIANT_BOOL* Value)
{
    return answer(Value, [&] { return to_variant_bool(state_->component.HexChecksum()); });
}

HRESULT TSorvaneA::put_HexChecksum(VARIANT_BOOL Value)
{
    return change([&] {
        state_->component.SetHexChecksum(Value != 0);
        changed();
    });
}

HRESULT TSorvaneA::get_DoubleBuffered(VARIANT_BOOL* Value)
{
    return answer(Value, [&] { return to_variant_bool(state_->window.double_buffered()); });
}

HRESULT TSorvaneA::put_DoubleBuffered(VARIANT_BOOL Value)
{
    return change([&] {
        state_->window.set_double_buffered(Value != 0);
        changed();
    });
}

HRESULT TSorvaneA::get_AlignDisabled(VARIANT_BOOL* Value)
{
    // The window's answer here is always false, and visible_dock_client_count is always 0.
    return answer(Value, [&] { return to_variant_bool(state_->window.align_disabled()); });
}

HRESULT TSorvaneA::get_VisibleDockClientCount(LONG* Value)
{
    return answer(Value, [&] { return state_->window.visible_dock_client_count(); });
}

HRESULT TSorvaneA::DrawTextBiDiModeFlagsReadingOnly(LONG* Value)
{
    return answer(Value, [&] { return state_->window.draw_text_bidi_flags_reading_only(); });
}

HRESULT TSorvaneA::get_Enabled(VARIANT_BOOL* Value)
{
    return answer(Value, [&] { return to_variant_bool(state_->window.enabled()); });
}

HRESULT TSorvaneA::put_Enabled(VARIANT_BOOL Value)
{
    return change([&] {
        state_->window.set_enabled(Value != 0);
        changed();
    });
}

// The window has no action link to update.
HRESULT TSorvaneA::InitiateAction() { return S_OK; }

HRESULT TSorvaneA::IsRightToLeft(VARIANT_BOOL* Value)
{
    // IsRightToLeft and UseRightToLeftReading both read right_to_left_reading, so the two always
    // agree.
    return answer(Value, [&] { return to_variant_bool(state_->window.right_to_left_reading()); });
}

HRESULT TSorvaneA::UseRightToLeftReading(VARIANT_BOOL* Value)
{
    return answer(Value, [&] { return to_variant_bool(state_->window.right_to_left_reading()); });
}

HRESULT TSorvaneA::UseRightToLeftScrollBar(VARIANT_BOOL* Value)
{
    return answer(Value, [&] { return to_variant_bool(state_->window.right_to_left_scroll_bar()); });
}

HRESULT TSorvaneA::get_Visible(VARIANT_BOOL* Value)
{
    return answer(Value, [&] { return to_variant_bool(state_->window.visible()); });
}

HRESULT TSorvaneA::put_Visible(VARIANT_BOOL Value)
{
    return change([&] {
        state_->window.set_visible(Value != 0);
        changed();
    });
}

HRESULT TSorvaneA::SetSubComponent(VARIANT_BOOL IsSubComponent)
{
    // This goes through change but does not call changed, so setting the subcomponent flag leaves
    // the dirty flag as it was.
    return change([&] { state_->window.set_subcomponent(IsSubComponent != 0); });
}

} // namespace sorvanex

#pragma once
// TSorvaneA: the SorvaneA control object. It implements ISorvaneA by forwarding to its
// component TSorvane and its window, and takes every other control interface from one
// base each. It can be aggregated.
#include <atomic>
#include <memory>

#include "SorvaneX_h.h"
#include "automation_base.h"
#include "com_ptr.h"
#include "connection_points_base.h"
#include "control_state.h"
#include "data_object_base.h"
#include "in_place_object_base.h"
#include "module.h"
#include "object_safety_base.h"
#include "ole_control_base.h"
#include "ole_object_base.h"
#include "persist_stream_base.h"
#include "property_bag_base.h"
#include "property_browsing_base.h"
#include "quick_activate_base.h"
#include "view_object_base.h"

namespace sorvanex {

class TSorvaneA final : public AutomationBase,
                        public OleObjectBase,
                        public InPlaceObjectBase,
                        public OleControlBase,
                        public ViewObjectBase,
                        public DataObjectBase,
                        public PersistStreamBase,
                        public PropertyBagBase,
                        public PropertyBrowsingBase,
                        public QuickActivateBase,
                        public ObjectSafetyBase,
                        public ConnectionPointsBase {
public:
    // A new object with one reference, returned as its own (non-delegating) IUnknown.
    // outer: the aggregating object, or null. Throws when the object cannot be made.
    static win32::ComPtr<IUnknown> create(IUnknown* outer);

    // IUnknown of every interface: the controlling object's
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ISorvaneA
    HRESULT STDMETHODCALLTYPE EncryptString(BSTR Key, BSTR InString, BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE DecryptString(BSTR Key, BSTR InString, BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE EncryptFile(BSTR Key, BSTR InPath, BSTR OutPath, LONG* Value) override;
    HRESULT STDMETHODCALLTYPE DecryptFile(BSTR Key, BSTR InPath, BSTR OutPath, LONG* Value) override;
    HRESULT STDMETHODCALLTYPE WipeFile(BSTR InPath, LONG* Value) override;
    HRESULT STDMETHODCALLTYPE StringChecksum(BSTR InString, BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE FileChecksum(BSTR InPath, BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE get_HexEncryptStrings(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_HexEncryptStrings(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_HexChecksum(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_HexChecksum(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_DoubleBuffered(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_DoubleBuffered(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_AlignDisabled(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE get_VisibleDockClientCount(LONG* Value) override;
    HRESULT STDMETHODCALLTYPE DrawTextBiDiModeFlagsReadingOnly(LONG* Value) override;
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE InitiateAction() override;
    HRESULT STDMETHODCALLTYPE IsRightToLeft(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE UseRightToLeftReading(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE UseRightToLeftScrollBar(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE SetSubComponent(VARIANT_BOOL IsSubComponent) override;

private:
    // The object's own IUnknown: the one an aggregating object holds.
    class InnerUnknown final : public IUnknown {
    public:
        explicit InnerUnknown(TSorvaneA& owner) : owner_(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;

    private:
        TSorvaneA& owner_;
    };

    explicit TSorvaneA(IUnknown* outer);
    ~TSorvaneA();
    void* interface_for(REFIID iid);

    ControlState& state() override { return *state_; }
    // The events point (one sink) and the property-notification point.
    std::vector<ConnectionPoint*> connection_points() override { return {&state_->events, &state_->property_notify}; }
    IOleInPlaceActiveObject& in_place_active_object() override { return *this; }
    ISorvaneA& automation() override { return *this; }
    IDispatch& dispatch() override { return *this; }
    IOleObject& ole_object() override { return *this; }
    IViewObject2& view_object() override { return *this; }
    void set_clean() override { state_->dirty = false; }
    // A write that a container should save.
    void changed() { state_->dirty = true; }

    module::Hold hold_;
    std::atomic<ULONG> references_{1};
    InnerUnknown inner_{*this};
    IUnknown* const controlling_;
    std::unique_ptr<ControlState> state_;
    win32::ComPtr<ISorvaneAEvents> events_sink_; // kept for the host; the control fires no events
};

} // namespace sorvanex

// The in-process server: class object, object creation, aggregation and unloading.
#include "control_library.h"

#include <gtest/gtest.h>
#include <objsafe.h>
#include <olectl.h>

// MinGW declares the interface without the identifier __uuidof needs.
__CRT_UUID_DECL(IObjectSafety, 0xcb5bdc81, 0x93c1, 0x11cf, 0x8f, 0x20, 0x00, 0x80, 0x5f, 0x2c, 0xd0, 0x64)

namespace sorvanex::test {
namespace {

using GetClassObject = HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**);
using CanUnloadNow = HRESULT STDAPICALLTYPE();

// DllCanUnloadNow returns S_OK only while no object, factory or server lock is outstanding, as the
// unload test traces.
HRESULT can_unload() { return control_export<CanUnloadNow>("DllCanUnloadNow")(); }

TEST(ClassObject, AnswersOnlyForSorvaneA)
{
    const auto get = control_export<GetClassObject>("DllGetClassObject");
    // Preset to a non-null value, so a failure that leaves the out pointer untouched fails the
    // null check.
    void* result = reinterpret_cast<void*>(1);
    // An interface identifier passed as the class must be refused: only CLSID_SorvaneA has a class
    // object.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, get(IID_ISorvaneA, IID_IClassFactory, &result));
    EXPECT_EQ(nullptr, result);
    result = reinterpret_cast<void*>(1);
    // The right class asked for an interface the factory lacks returns E_NOINTERFACE and null.
    EXPECT_EQ(E_NOINTERFACE, get(CLSID_SorvaneA, IID_IDispatch, &result));
    EXPECT_EQ(nullptr, result);
    EXPECT_EQ(E_POINTER, get(CLSID_SorvaneA, IID_IClassFactory, nullptr));
    // The factory is handed out both as IUnknown and as IClassFactory.
    for (const IID* iid : {&IID_IUnknown, &IID_IClassFactory}) {
        win32::ComPtr<IUnknown> factory;
        EXPECT_EQ(S_OK, get(CLSID_SorvaneA, *iid, reinterpret_cast<void**>(factory.put())));
        EXPECT_TRUE(factory);
    }
}

TEST(ClassObject, CreateInstanceChecksPointersAndAggregation)
{
    const auto factory = control_factory();
    // A null out pointer is refused before anything is created.
    EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_ISorvaneA, nullptr));

    // Any object will do as the outer one for a refused request.
    const auto outer = create_control();
    void* result = reinterpret_cast<void*>(1);
    // A non-null outer asking for anything but IUnknown must be refused with the out pointer
    // nulled.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.get(), IID_ISorvaneA, &result));
    EXPECT_EQ(nullptr, result);

    result = reinterpret_cast<void*>(1);
    // An interface the control does not offer returns E_NOINTERFACE and null.
    EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_ISimpleFrameSite, &result));
    EXPECT_EQ(nullptr, result);
}

// An outer object that counts the references its inner object passes on to it.
class CountingOuter final : public IUnknown {
public:
    // Answers IUnknown with itself and forwards every other request to the inner object's own
    // unknown, whose answers count references on this object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override
    {
        if (iid == IID_IUnknown) {
            *result = this;
            AddRef();
            return S_OK;
        }
        return inner->QueryInterface(iid, result);
    }
    // The counts never delete anything: the object lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    // Starts at 1 for the test's own hold.
    ULONG references = 1;
    // The inner object's non-delegating unknown, returned by CreateInstance.
    win32::ComPtr<IUnknown> inner;
};

TEST(ClassObject, AggregatedObjectDelegatesToItsOuterObject)
{
    CountingOuter outer;
    // An aggregating request must ask for IUnknown, so the factory hands back the inner object's
    // own unknown.
    ASSERT_EQ(S_OK,
              control_factory()->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(outer.inner.put())));
    ISorvaneA* control = nullptr;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_ISorvaneA, reinterpret_cast<void**>(&control)));
    // The interface the inner object hands out adds its reference to the outer object, taking the
    // count from 1 to 2.
    EXPECT_EQ(2u, outer.references); // the inner object's interface counted on the outer object

    IUnknown* identity = nullptr;
    // IUnknown asked through the inner interface must return the outer object, which is the
    // identity of the aggregate; the extra reference is released right after.
    ASSERT_EQ(S_OK, control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity);
    identity->Release();

    VARIANT_BOOL hex = 0;
    EXPECT_EQ(S_OK, control->get_HexChecksum(&hex));
    // The default of HexChecksum is true.
    EXPECT_EQ(VARIANT_TRUE, hex);
    control->Release();
    // Releasing the control releases on the outer object: 2 back to 1.
    EXPECT_EQ(1u, outer.references);
    // Drops the inner object while the outer object still exists.
    outer.inner.reset();
}

TEST(Server, CanUnloadOnlyWhenNothingHoldsIt)
{
    // Holding nothing, the server may unload; a living control blocks that until its scope ends.
    ASSERT_EQ(S_OK, can_unload());
    {
        const auto control = create_control();
        ASSERT_TRUE(control);
        EXPECT_EQ(S_FALSE, can_unload());
    }
    EXPECT_EQ(S_OK, can_unload());

    auto factory = control_factory();
    EXPECT_EQ(S_FALSE, can_unload()); // a client holds the factory
    // The lock keeps the server loaded after the factory itself is released.
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    factory.reset();
    EXPECT_EQ(S_FALSE, can_unload());
    // Unlocked through a different factory object, which is released at the end of the statement:
    // the lock belongs to the server, not to one factory.
    control_factory()->LockServer(FALSE);
    EXPECT_EQ(S_OK, can_unload());

    // A failed query frees the new object at once.
    void* result = nullptr;
    // The control does not offer IClassFactory, so the object it created must be gone at once and
    // nothing blocks unloading.
    control_factory()->CreateInstance(nullptr, IID_IClassFactory, &result);
    EXPECT_EQ(S_OK, can_unload());
}

TEST(ControlObject, AnswersTheInterfacesOfAnOleControl)
{
    const auto control = create_control();
    // Twenty-two interfaces, each of which must be answered.
    const IID* supported[] = {
        &IID_IUnknown,
        &IID_IDispatch,
        &IID_ISorvaneA,
        &IID_ISupportErrorInfo,
        &IID_IProvideClassInfo,
        &IID_IOleObject,
        &IID_IOleWindow,
        &IID_IOleInPlaceObject,
        &IID_IOleInPlaceActiveObject,
        &IID_IOleControl,
        &IID_IViewObject,
        &IID_IViewObject2,
        &IID_IDataObject,
        &IID_IPersist,
        &IID_IPersistStreamInit,
        &IID_IPersistStorage,
        &IID_IPersistPropertyBag,
        &IID_IPerPropertyBrowsing,
        &IID_ISpecifyPropertyPages,
        &IID_IQuickActivate,
        &IID_IObjectSafety,
        &IID_IConnectionPointContainer,
    };
    const auto identity = query<IUnknown>(control.get());
    for (const IID* iid : supported) {
        win32::ComPtr<IUnknown> answer;
        EXPECT_EQ(S_OK, control->QueryInterface(*iid, reinterpret_cast<void**>(answer.put())));
        // Every interface leads back to the same object.
        ASSERT_TRUE(answer);
        // Compares IUnknown pointers, the COM identity test: every interface must lead back to the
        // same object.
        EXPECT_EQ(identity.get(), query<IUnknown>(answer.get()).get());
    }
    // Four interfaces that must be refused, each with the out pointer nulled.
    for (const IID* iid : {&IID_ISimpleFrameSite, &IID_IPersistStream, &IID_IViewObjectEx, &IID_IClassFactory}) {
        void* answer = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_NOINTERFACE, control->QueryInterface(*iid, &answer));
        EXPECT_EQ(nullptr, answer);
    }
    // A null out pointer returns E_POINTER.
    EXPECT_EQ(E_POINTER, control->QueryInterface(IID_IUnknown, nullptr));
}

TEST(ControlObject, IsNeverSafeForUntrustedCallersOrData)
{
    const auto safety = query<IObjectSafety>(create_control().get());
    // Both start at 1, so the control must write zero into both masks.
    DWORD supported = 1, enabled = 1;
    EXPECT_EQ(S_OK, safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled));
    EXPECT_EQ(0u, supported);
    EXPECT_EQ(0u, enabled);
    EXPECT_EQ(E_POINTER, safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled));
    const DWORD both = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
    // Each of the three unsafe options, alone or together, is refused when it is asked to be
    // enabled.
    for (const DWORD asked : {DWORD{INTERFACESAFE_FOR_UNTRUSTED_CALLER}, DWORD{INTERFACESAFE_FOR_UNTRUSTED_DATA}, both})
        EXPECT_EQ(E_FAIL, safety->SetInterfaceSafetyOptions(IID_IDispatch, asked, asked));
    // Enabling nothing (enabled 0) is accepted even when the mask names both options.
    EXPECT_EQ(S_OK, safety->SetInterfaceSafetyOptions(IID_IDispatch, both, 0)); // asking for less is fine
}

} // namespace
} // namespace sorvanex::test

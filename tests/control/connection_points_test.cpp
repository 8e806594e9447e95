// Outgoing interfaces: the events point takes one sink, the property-notification point many.
#include "control_library.h"

#include <gtest/gtest.h>
#include <olectl.h>

namespace sorvanex::test {
namespace {

// A sink for either point that counts every call made on it.
class CountingSink final : public ISorvaneAEvents, public IPropertyNotifySink {
public:
    // IUnknown and IDispatch both resolve to the events face, so either query returns the same
    // pointer; any other interface goes through hand_out with null, which clears *result and
    // yields E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_ISorvaneAEvents)
            return hand_out(static_cast<ISorvaneAEvents*>(this), result);
        if (iid == IID_IPropertyNotifySink)
            return hand_out(static_cast<IPropertyNotifySink*>(this), result);
        return hand_out(nullptr, result);
    }
    // AddRef and Release only count and never delete: the sinks live in the fixture's array, and
    // the tests read references to see whether the control kept its holds balanced.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    // Every dispatch and notification member bumps calls, so the tests can prove the control made
    // no call on a sink.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return ++calls, E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return ++calls, E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return ++calls, E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return ++calls, E_NOTIMPL;
    }
    // The notification members answer S_OK, so a notifying control would carry on as if the edit
    // were allowed.
    HRESULT STDMETHODCALLTYPE OnChanged(DISPID) override { return ++calls, S_OK; }
    HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return ++calls, S_OK; }

    // Starts at 1 for the fixture's own hold; after the control lets go, a balanced control leaves
    // it at 1 again.
    ULONG references = 1;
    int calls = 0;
};

class ConnectionPoints : public testing::Test {
protected:
    // Looks the point up through the container; if FindConnectionPoint fails, the failure is
    // recorded and an empty pointer comes back.
    win32::ComPtr<IConnectionPoint> point(REFIID iid)
    {
        win32::ComPtr<IConnectionPoint> result;
        EXPECT_EQ(S_OK, query<IConnectionPointContainer>(control.get())->FindConnectionPoint(iid, result.put()));
        return result;
    }

    // Declared before control, so members are destroyed in reverse and the control goes first.
    CountingSink sinks[3]; // outlive the control, which holds them until it goes
    win32::ComPtr<ISorvaneA> control = create_control();
};

TEST_F(ConnectionPoints, EventsPointKeepsOneSinkAndNeverCallsIt)
{
    CountingSink& sink = sinks[0];
    CountingSink& second = sinks[1];
    {
        const auto events = point(DIID_ISorvaneAEvents);
        IID iid{};
        EXPECT_EQ(S_OK, events->GetConnectionInterface(&iid));
        EXPECT_EQ(DIID_ISorvaneAEvents, iid);
        // second_cookie starts nonzero so the following check shows that a refused Advise writes 0
        // into it.
        DWORD cookie = 0, second_cookie = 7;
        ASSERT_EQ(S_OK, events->Advise(static_cast<ISorvaneAEvents*>(&sink), &cookie));
        EXPECT_NE(0u, cookie);
        EXPECT_EQ(CONNECT_E_ADVISELIMIT, events->Advise(static_cast<ISorvaneAEvents*>(&second), &second_cookie));
        EXPECT_EQ(0u, second_cookie);

        // StringChecksum and the HexChecksum write are calls that could raise events; the sink's
        // call count must still be 0.
        BSTR result = nullptr;
        control->StringChecksum(nullptr, &result);
        SysFreeString(result);
        control->put_HexChecksum(VARIANT_FALSE);
        EXPECT_EQ(0, sink.calls);

        // With one live connection, cookie + 1 cannot match it.
        EXPECT_EQ(CONNECT_E_NOCONNECTION, events->Unadvise(cookie + 1));
        EXPECT_EQ(S_OK, events->Unadvise(cookie));
        // The freed slot takes the second sink, which is left connected so that releasing the
        // control must drop it too.
        EXPECT_EQ(S_OK, events->Advise(static_cast<ISorvaneAEvents*>(&second), &second_cookie));
    }
    // The block has already released the connection point; once the test's control reference goes,
    // both sinks must be back at their starting count of 1.
    control.reset(); // the object lets go of its sinks when it goes
    EXPECT_EQ(1u, sink.references);
    EXPECT_EQ(1u, second.references);
}

TEST_F(ConnectionPoints, PropertyNotificationPointTakesManySinks)
{
    // All three sinks are accepted on this point, unlike the single slot of the events point.
    const auto notifications = point(IID_IPropertyNotifySink);
    for (CountingSink& sink : sinks) {
        DWORD cookie = 0;
        EXPECT_EQ(S_OK, notifications->Advise(static_cast<IPropertyNotifySink*>(&sink), &cookie));
    }
    win32::ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(S_OK, notifications->GetConnectionPointContainer(container.put()));
    // COM identity is compared through IUnknown, so both sides are queried for it before the
    // pointers are compared.
    EXPECT_EQ(query<IUnknown>(control.get()).get(), query<IUnknown>(container.get()).get());
}

TEST_F(ConnectionPoints, ContainerListsBothPointsAndRefusesOthers)
{
    const auto container = query<IConnectionPointContainer>(control.get());
    EXPECT_EQ((std::vector<IID>{DIID_ISorvaneAEvents, IID_IPropertyNotifySink}),
              listed_connection_interfaces(*container.get()));

    // Preset to a non-null value so the next check shows a failed lookup clears the out pointer.
    IConnectionPoint* other = reinterpret_cast<IConnectionPoint*>(1);
    EXPECT_EQ(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(IID_IDispatch, &other));
    EXPECT_EQ(nullptr, other);

    // A sink must speak the point's interface.
    DWORD cookie = 0;
    // The class factory does not implement ISorvaneAEvents, so Advise must refuse it with
    // CONNECT_E_CANNOTCONNECT.
    const auto not_a_sink = control_factory();
    EXPECT_EQ(CONNECT_E_CANNOTCONNECT, point(DIID_ISorvaneAEvents)->Advise(not_a_sink.get(), &cookie));
}

} // namespace
} // namespace sorvanex::test

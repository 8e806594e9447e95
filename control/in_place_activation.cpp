/*
 * Drives the container's in-place protocol at two levels. activate first makes the window a child
 * of the site's window and keeps the site, frame and document, then may also make the object
 * UI-active; deactivation undoes these steps in reverse. A non-null site_ marks in-place activity
 * and ui_active_ marks UI activity, so a repeated call at the same level does nothing.
 */
#include "in_place_activation.h"

#include <utility>

namespace sorvanex {
namespace {
wchar_t object_name[] = L"SorvaneA";
}

HRESULT InPlaceActivation::activate(IOleClientSite* client_site, IOleInPlaceActiveObject& self, bool ui)
{
    // When the object is already in place, only the UI step below can still apply.
    if (!site_) {
        if (!client_site)
            return E_UNEXPECTED;
        win32::ComPtr<IOleInPlaceSite> site;
        // A failed query and a null answer both mean the container cannot host the control in
        // place.
        if (FAILED(client_site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(site.put()))) || !site)
            return E_NOINTERFACE;
        // Any answer but S_OK, S_FALSE included, counts as a refusal.
        if (site->CanInPlaceActivate() != S_OK)
            return E_FAIL;
        HRESULT status = site->OnInPlaceActivate();
        if (FAILED(status))
            return status;
        HWND parent = nullptr;
        RECT position{}, clip{};
        OLEINPLACEFRAMEINFO frame_info{};
        frame_info.cb = sizeof frame_info;
        // Once OnInPlaceActivate has succeeded, a failure here is paired with OnInPlaceDeactivate,
        // so the site does not go on treating the object as active.
        if (FAILED(status = site->GetWindow(&parent)) ||
            FAILED(status = site->GetWindowContext(frame_.put(), document_.put(), &position, &clip, &frame_info))) {
            site->OnInPlaceDeactivate();
            return status;
        }
        window_.show_in(parent, position);
        // Stored last, so after any failed attempt active() stays false and the next call starts
        // over.
        site_ = site;
    }
    if (ui && !ui_active_) {
        site_->OnUIActivate();
        ui_active_ = true;
        if (frame_)
            frame_->SetActiveObject(&self, object_name);
        if (document_)
            document_->SetActiveObject(&self, object_name);
    }
    return S_OK;
}

HRESULT InPlaceActivation::ui_deactivate()
{
    if (!ui_active_)
        return S_OK;
    // Cleared before the container is called, so a reentrant call returns at once. The document is
    // told before the frame, the reverse of activation.
    ui_active_ = false;
    if (document_)
        document_->SetActiveObject(nullptr, nullptr);
    if (frame_)
        frame_->SetActiveObject(nullptr, nullptr);
    return site_->OnUIDeactivate(FALSE);
}

HRESULT InPlaceActivation::deactivate()
{
    if (!site_)
        return S_OK;
    // UI deactivation comes first. The site is moved out before it is notified, so active() is
    // already false during OnInPlaceDeactivate.
    ui_deactivate();
    window_.park();
    const win32::ComPtr<IOleInPlaceSite> site = std::move(site_);
    frame_.reset();
    document_.reset();
    return site->OnInPlaceDeactivate();
}

HRESULT InPlaceActivation::set_object_rects(const RECT* position, const RECT*)
{
    if (!position)
        return E_POINTER;
    // While the control is not in place, the rectangle is accepted and dropped. Otherwise the
    // window keeps its current parent and only its position changes.
    if (site_)
        window_.show_in(GetParent(window_.handle()), *position);
    return S_OK;
}

} // namespace sorvanex

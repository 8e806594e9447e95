// The control inside a container: client site, in-place activation, drawing, presentation
// data and quick activation, as a form designer drives them.
#include "control_library.h"

#include <gtest/gtest.h>
#include <olectl.h>

#include <vector>

namespace sorvanex::test {
namespace {

// Left 10, top 20, right 42, bottom 52: a 32 by 32 area, the control's own size.
constexpr RECT control_position{10, 20, 42, 52};

// A container window with just enough of a site for in-place activation.
class ContainerSite final : public IOleClientSite, public IOleInPlaceSite {
public:
    // A plain STATIC window stands in as the container and is created visible.
    ContainerSite()
        : window(CreateWindowExW(0, L"STATIC", L"container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                 nullptr, nullptr, nullptr))
    {
    }
    ~ContainerSite() { DestroyWindow(window); }

    // IOleWindow is served by the in-place site face, which derives from it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override
    {
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *result = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
            *result = static_cast<IOleInPlaceSite*>(this);
        else
            *result = nullptr;
        return *result ? S_OK : E_NOINTERFACE;
    }
    // Fixed counts: the site is created and deleted by the suite, so references never free it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetWindow(HWND* result) override
    {
        *result = window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    // activations and ui_activations rise on activation and fall on the matching deactivation, so
    // 0 after Close means both were undone.
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return ++activations, S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return ++ui_activations, S_OK; }
    // No frame or document window is offered; both position and clip are control_position.
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO) override
    {
        *frame = nullptr;
        *document = nullptr;
        *position = control_position;
        *clip = control_position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return --ui_activations, S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return --activations, S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // The container's top-level window, which is the parent of the control's window while it is
    // active in place.
    HWND window;
    int activations = 0;
    int ui_activations = 0;
};

// The pixels that a drawing into a 32 x 32 area gives, read back as colours.
std::vector<COLORREF> pixels_drawn_by(const auto& draw)
{
    // A memory DC holding a screen-compatible 32 by 32 bitmap receives the drawing.
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP canvas = CreateCompatibleBitmap(screen, 32, 32);
    const HGDIOBJ previous = SelectObject(memory, canvas);
    draw(memory);
    std::vector<COLORREF> pixels;
    // Every third pixel in each direction, at 0, 3, up to 30, gives 11 by 11 = 121 samples.
    for (int y = 0; y < 32; y += 3)
        for (int x = 0; x < 32; x += 3)
            pixels.push_back(GetPixel(memory, x, y));
    // The canvas is deselected first, since a bitmap still selected into a DC cannot be deleted.
    SelectObject(memory, previous);
    DeleteObject(canvas);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// SORVANEICON straight from the library's resources.
std::vector<COLORREF> icon_pixels()
{
    return pixels_drawn_by([](HDC target) {
        // Width and height 0 load the bitmap at its own size; 32 by 32 of it are copied to the
        // origin.
        const HBITMAP icon = static_cast<HBITMAP>(LoadImageW(control_library(), L"SORVANEICON", IMAGE_BITMAP, 0, 0, 0));
        const HDC source = CreateCompatibleDC(target);
        const HGDIOBJ previous = SelectObject(source, icon);
        BitBlt(target, 0, 0, 32, 32, source, 0, 0, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
        DeleteObject(icon);
    });
}

class Embedding : public testing::Test {
protected:
    // One container for the suite: closing a shown top-level window takes wine a while.
    static void SetUpTestSuite() { shared_site = new ContainerSite; }
    // The shared site is deleted once, after the last test in the suite.
    static void TearDownTestSuite() { delete shared_site; }
    static inline ContainerSite* shared_site = nullptr;

    // Each test uses the suite's site but gets its own control, so control state does not carry
    // over.
    ContainerSite& site = *shared_site;
    win32::ComPtr<ISorvaneA> control = create_control();
    win32::ComPtr<IOleObject> ole_object = query<IOleObject>(control.get());
    // Asks the control for its window on every call; null comes back if it has none.
    HWND window()
    {
        HWND result = nullptr;
        query<IOleWindow>(control.get())->GetWindow(&result);
        return result;
    }
};

TEST_F(Embedding, ActivatesInPlaceInTheContainersWindow)
{
    // After SetClientSite, GetClientSite must return the very same site pointer.
    ASSERT_EQ(S_OK, ole_object->SetClientSite(&site));
    win32::ComPtr<IOleClientSite> site_back;
    EXPECT_EQ(S_OK, ole_object->GetClientSite(site_back.put()));
    EXPECT_EQ(static_cast<IOleClientSite*>(&site), site_back.get());

    // In-place activation runs the site's OnInPlaceActivate once and makes the container's window
    // the parent of the control's window.
    ASSERT_EQ(S_OK, ole_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, site.window, &control_position));
    EXPECT_EQ(1, site.activations);
    EXPECT_EQ(site.window, GetParent(window()));
    RECT bounds{};
    GetWindowRect(window(), &bounds);
    // Treats the RECT as two POINTs and converts them from screen to container-client coordinates.
    MapWindowPoints(nullptr, site.window, reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ(control_position.left, bounds.left);
    EXPECT_EQ(control_position.top, bounds.top);
    EXPECT_EQ(32, bounds.right - bounds.left); // the size stays fixed

    // The window shows SORVANEICON.
    UpdateWindow(window());
    // Copies what the control's window shows into the canvas, so it can be compared with the icon
    // sampled straight from the resources.
    const std::vector<COLORREF> on_screen = pixels_drawn_by([&](HDC target) {
        const HDC own = GetDC(window());
        BitBlt(target, 0, 0, 32, 32, own, 0, 0, SRCCOPY);
        ReleaseDC(window(), own);
    });
    EXPECT_EQ(icon_pixels(), on_screen);

    // UI activation is a second step on top of in-place activation and has its own counter.
    ASSERT_EQ(S_OK, ole_object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &site, 0, site.window, &control_position));
    EXPECT_EQ(1, site.ui_activations);
    // A 100 by 100 rectangle; the width check after it shows the window keeps its 32 pixels.
    const RECT moved{50, 60, 150, 160};
    EXPECT_EQ(S_OK, query<IOleInPlaceObject>(control.get())->SetObjectRects(&moved, &moved));
    GetWindowRect(window(), &bounds);
    EXPECT_EQ(32, bounds.right - bounds.left);

    // Close must undo both activations and take the window out of the container.
    EXPECT_EQ(S_OK, ole_object->Close(OLECLOSE_NOSAVE));
    EXPECT_EQ(0, site.ui_activations);
    EXPECT_EQ(0, site.activations);
    EXPECT_NE(site.window, GetParent(window()));
    // Detaching the site leaves the suite's shared site free of this control.
    EXPECT_EQ(S_OK, ole_object->SetClientSite(nullptr));
}

TEST_F(Embedding, DrawsTheIconForTheContainer)
{
    // Draw paints the content aspect (lindex -1) into the 32 by 32 bounds of the canvas.
    const auto view = query<IViewObject2>(control.get());
    const RECTL bounds{0, 0, 32, 32};
    EXPECT_EQ(icon_pixels(), pixels_drawn_by([&](HDC target) {
                  EXPECT_EQ(S_OK, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, target, &bounds, nullptr,
                                             nullptr, 0));
              }));
    // Only DVASPECT_CONTENT is drawn; the icon aspect is refused with DV_E_DVASPECT.
    EXPECT_EQ(DV_E_DVASPECT,
              view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, GetDC(nullptr), &bounds, nullptr, nullptr, 0));

    // Both interfaces must report the same positive extent.
    SIZEL view_extent{}, object_extent{};
    EXPECT_EQ(S_OK, view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &view_extent));
    EXPECT_EQ(S_OK, ole_object->GetExtent(DVASPECT_CONTENT, &object_extent));
    EXPECT_EQ(view_extent.cx, object_extent.cx);
    EXPECT_GT(object_extent.cx, 0);
    // Setting the current extent is accepted; doubling the width is refused.
    EXPECT_EQ(S_OK, ole_object->SetExtent(DVASPECT_CONTENT, &object_extent));
    SIZEL larger{object_extent.cx * 2, object_extent.cy};
    EXPECT_EQ(E_FAIL, ole_object->SetExtent(DVASPECT_CONTENT, &larger)); // a fixed size

    DWORD status = 0;
    EXPECT_EQ(S_OK, ole_object->GetMiscStatus(DVASPECT_CONTENT, &status));
    // The misc status bits the control reports; QuickActivate must report the same value.
    EXPECT_EQ(132497u, status);
    CLSID clsid{};
    EXPECT_EQ(S_OK, ole_object->GetUserClassID(&clsid));
    EXPECT_EQ(CLSID_SorvaneA, clsid);
}

TEST_F(Embedding, OffersItsPictureAsAMetafile)
{
    const auto data = query<IDataObject>(control.get());
    // The content picture as a metafile in a TYMED_MFPICT medium; lindex -1 means the whole
    // object.
    FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    EXPECT_EQ(S_OK, data->QueryGetData(&format));
    STGMEDIUM medium{};
    ASSERT_EQ(S_OK, data->GetData(&format, &medium));
    EXPECT_EQ(static_cast<DWORD>(TYMED_MFPICT), medium.tymed);
    // hMetaFilePict is a global handle to a METAFILEPICT, locked here to read its fields.
    const auto* picture = static_cast<METAFILEPICT*>(GlobalLock(medium.hMetaFilePict));
    EXPECT_EQ(MM_ANISOTROPIC, picture->mm);
    // Called with a zero size, GetMetaFileBitsEx returns the metafile's size in bytes, so a
    // nonzero answer means the metafile has content.
    EXPECT_NE(0u, GetMetaFileBitsEx(picture->hMF, 0, nullptr));
    GlobalUnlock(medium.hMetaFilePict);
    // ReleaseStgMedium frees both the metafile and its global block.
    ReleaseStgMedium(&medium);

    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Only the metafile format is offered; text is refused with DV_E_FORMATETC.
    EXPECT_EQ(DV_E_FORMATETC, data->GetData(&text, &medium));
    win32::ComPtr<IEnumFORMATETC> formats;
    // The enumerator lists exactly one format: the first Next returns it and the second answers
    // S_FALSE.
    ASSERT_EQ(S_OK, data->EnumFormatEtc(DATADIR_GET, formats.put()));
    FORMATETC listed{};
    EXPECT_EQ(S_OK, formats->Next(1, &listed, nullptr));
    EXPECT_EQ(CF_METAFILEPICT, listed.cfFormat);
    EXPECT_EQ(S_FALSE, formats->Next(1, &listed, nullptr));
}

TEST_F(Embedding, QuickActivationHandsOverSiteAndSinks)
{
    // Only the size and the client site are filled in; no event sinks are offered, so the cookie
    // that comes back must be 0.
    QACONTAINER container{};
    container.cbSize = sizeof container;
    container.pClientSite = &site;
    QACONTROL answer{};
    answer.cbSize = sizeof answer;
    // QuickActivate also sets the client site, as the GetClientSite check after it shows.
    ASSERT_EQ(S_OK, query<IQuickActivate>(control.get())->QuickActivate(&container, &answer));
    EXPECT_EQ(132497u, answer.dwMiscStatus);
    EXPECT_EQ(0u, answer.dwEventCookie); // no sinks offered
    win32::ComPtr<IOleClientSite> site_back;
    EXPECT_EQ(S_OK, ole_object->GetClientSite(site_back.put()));
    EXPECT_EQ(static_cast<IOleClientSite*>(&site), site_back.get());
    // Detaches the site again so the control is left without one.
    ole_object->SetClientSite(nullptr);

    CAUUID pages{};
    // The control names no property pages, so cElems is 0.
    EXPECT_EQ(S_OK, query<ISpecifyPropertyPages>(control.get())->GetPages(&pages));
    EXPECT_EQ(0u, pages.cElems);
    const auto browsing = query<IPerPropertyBrowsing>(control.get());
    BSTR shown = nullptr;
    // 208, HexEncryptStrings, has a display string, but no page is mapped to it.
    EXPECT_EQ(S_OK, browsing->GetDisplayString(208, &shown));
    EXPECT_NE(nullptr, shown);
    SysFreeString(shown);
    CLSID page{};
    EXPECT_EQ(PERPROP_E_NOPAGEAVAILABLE, browsing->MapPropertyToPage(208, &page));
}

} // namespace
} // namespace sorvanex::test

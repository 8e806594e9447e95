/*
 * Reads what the screen shows rather than what a window paints: single pixels from the screen
 * device context, and whole windows copied from the screen into a memory bitmap and encoded as PNG
 * through WIC. Because the screen is copied, anything covering the window shows in the result.
 * ScreenDc ties GetDC to ReleaseDC for one scope, and check turns each failing HRESULT into an
 * exception naming its step. CoCreateInstance fails unless COM is initialised on the calling
 * thread.
 */
#include "screen_capture.h"

#include <wincodec.h>

#include <stdexcept>

#include "com_ptr.h"
#include "gdi_objects.h"

namespace testsorvane::test {

using win32::ComPtr;

namespace {

// The screen's device context for one scope.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

void check(HRESULT status, const char* step)
{
    if (FAILED(status))
        throw std::runtime_error(std::string("screenshot: ") + step + " failed");
}

} // namespace

COLORREF screen_pixel(HWND window, POINT client_point)
{
    // GetPixel reads the whole-screen context, so the client point is first converted to screen
    // coordinates.
    ClientToScreen(window, &client_point);
    ScreenDc screen;
    return GetPixel(screen.get(), client_point.x, client_point.y);
}

void save_screenshot(HWND window, const std::wstring& png_path)
{
    RECT area;
    GetWindowRect(window, &area);
    const int width = area.right - area.left;
    // GetWindowRect includes the frame; a window from left 100 to right 420 gives width 320.
    const int height = area.bottom - area.top;
    ScreenDc screen;
    win32::UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    win32::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    {
        win32::SelectedObject selected(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY);
    }

    win32::ComPtr<IWICImagingFactory> factory;
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(factory.put())),
          "imaging factory");
    win32::ComPtr<IWICBitmap> image;
    // The screen bitmap's alpha bytes carry no meaning, so they are ignored.
    check(factory->CreateBitmapFromHBITMAP(bitmap.get(), nullptr, WICBitmapIgnoreAlpha, image.put()), "bitmap");
    win32::ComPtr<IWICStream> stream;
    check(factory->CreateStream(stream.put()), "stream");
    check(stream->InitializeFromFilename(png_path.c_str(), GENERIC_WRITE), "file");
    win32::ComPtr<IWICBitmapEncoder> encoder;
    check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()), "encoder");
    check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), "encoder start");
    win32::ComPtr<IWICBitmapFrameEncode> frame;
    check(encoder->CreateNewFrame(frame.put(), nullptr), "frame");
    check(frame->Initialize(nullptr), "frame start");
    check(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)), "size");
    // The encoder may replace this with a format it supports; WriteSource then converts the
    // pixels.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    check(frame->SetPixelFormat(&format), "pixel format");
    check(frame->WriteSource(image.get(), nullptr), "pixels");
    // The frame must be committed before the encoder; the file is complete only after the
    // encoder's Commit.
    check(frame->Commit(), "frame commit");
    check(encoder->Commit(), "file commit");
}

} // namespace testsorvane::test

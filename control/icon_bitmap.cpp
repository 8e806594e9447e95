/*
 * Reads the control's picture straight out of the module's bitmap resource and draws it with
 * StretchDIBits, without creating a GDI bitmap. The constructor finds the header and the pixel
 * bits once; after that, draw and icon_extent_himetric need only a device context.
 */
#include "icon_bitmap.h"

#include "error_guard.h"
#include "module.h"

namespace sorvanex {
namespace {

const BITMAPINFO* load_icon_resource()
{
    // A bitmap resource is a packed DIB: a BITMAPINFO header, then the colour table, then the
    // pixels.
    const HRSRC resource = FindResourceW(module::handle(), L"SORVANEICON", MAKEINTRESOURCEW(2)); // RT_BITMAP
    const HGLOBAL loaded = resource ? LoadResource(module::handle(), resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        throw win32::OleError(HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND), "Bitmap SORVANEICON cannot be loaded");
    return static_cast<const BITMAPINFO*>(data);
}

const void* pixels_of(const BITMAPINFO* info)
{
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // When biClrUsed is zero, a depth of 8 bits or fewer has a full colour table. For 256 colours
    // that is 1 << 8 = 256 RGBQUADs, so 1024 bytes sit between the header and the pixels.
    const DWORD colours = header.biClrUsed ? header.biClrUsed : (header.biBitCount <= 8 ? 1u << header.biBitCount : 0);
    return reinterpret_cast<const BYTE*>(info) + header.biSize + colours * sizeof(RGBQUAD);
}

// MulDiv rounds: 32 pixels at 96 dpi give 32 * 2540 / 96 = 846.67, which becomes 847 HIMETRIC.
int himetric_of(int pixels, int pixels_per_inch) { return MulDiv(pixels, 2540, pixels_per_inch); }

} // namespace

IconBitmap::IconBitmap() : info_(load_icon_resource()), bits_(pixels_of(info_)) {}

void IconBitmap::draw(HDC target, const RECT& bounds) const
{
    // COLORONCOLOR drops lines when shrinking instead of blending them, so palette colours stay
    // unmixed.
    SetStretchBltMode(target, COLORONCOLOR);
    StretchDIBits(target, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, 0, 0,
                  icon_size, icon_size, bits_, info_, DIB_RGB_COLORS, SRCCOPY);
}

SIZEL icon_extent_himetric()
{
    // Uses the screen's pixel density, and releases the device context before returning.
    const HDC screen = GetDC(nullptr);
    const SIZEL extent{himetric_of(icon_size, GetDeviceCaps(screen, LOGPIXELSX)),
                       himetric_of(icon_size, GetDeviceCaps(screen, LOGPIXELSY))};
    ReleaseDC(nullptr, screen);
    return extent;
}

} // namespace sorvanex

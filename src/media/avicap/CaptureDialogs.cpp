/*
 * Shows the two modal settings dialogs of a capture driver and applies the user's choice to it.
 * The templates are built in code and registered on first use; the driver's address travels as the
 * dialog's init parameter and is kept in DWL_USER for later messages. On OK the dialog procedure
 * turns the checked radio buttons back into a format or a brightness and gives it to the driver.
 * The end value 1 means confirmed, which the public functions turn into true.
 */
#include "media/avicap/CaptureDialogs.h"

#include "media/codecs/VideoCodec.h"

#include <win16/resources.h>

#include <cstring>

namespace media::capture {
namespace {

constexpr const char* kFormatTemplate = "CAPTURE_VIDEO_FORMAT";
constexpr const char* kSourceTemplate = "CAPTURE_VIDEO_SOURCE";

struct Size {
  int id, width, height;
};
// The ids must stay consecutive and in step with the radio buttons, because CheckRadioButton
// clears the whole range from the first to the last id.
constexpr Size kSizes[] = {{kIdSize160, 160, 120}, {kIdSize240, 240, 180}, {kIdSize320, 320, 240}, {kIdSize640, 640, 480}};
struct Depth {
  int id, bits;
};
constexpr Depth kDepths[] = {{kIdBits8, 8}, {kIdBits16, 16}, {kIdBits24, 24}};

// Each template is looked up first, so repeated calls do not register it twice.
void RegisterTemplates() {
  using namespace resources;
  if (!FindDialog(nullptr, kFormatTemplate)) {
    Dialog d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    d.x = 20, d.y = 20, d.cx = 204, d.cy = 96;
    d.caption = "Video Format";
    d.fontSize = 8;
    d.fontFace = "MS Sans Serif";
    // WS_GROUP on the first radio button of each set and on OK marks where a set begins and the
    // previous one ends; without it the sizes and colours would act as one set and checking a
    // colour would clear the size.
    d.items = {GroupBox("Size", -1, 6, 4, 84, 68),
               AutoRadioButton("&160 x 120", kIdSize160, 12, 16, 70, 12, WS_GROUP | WS_TABSTOP),
               AutoRadioButton("&240 x 180", kIdSize240, 12, 29, 70, 12),
               AutoRadioButton("&320 x 240", kIdSize320, 12, 42, 70, 12),
               AutoRadioButton("&640 x 480", kIdSize640, 12, 55, 70, 12),
               GroupBox("Colours", -1, 96, 4, 102, 68),
               AutoRadioButton("&256 (8 bits)", kIdBits8, 102, 16, 92, 12, WS_GROUP | WS_TABSTOP),
               AutoRadioButton("&Thousands (16 bits)", kIdBits16, 102, 29, 92, 12),
               AutoRadioButton("&Millions (24 bits)", kIdBits24, 102, 42, 92, 12),
               DefPushButton("OK", IDOK, 90, 78, 50, 14, WS_GROUP),
               PushButton("Cancel", IDCANCEL, 148, 78, 50, 14)};
    RegisterSystemDialog(kFormatTemplate, d);
  }
  if (!FindDialog(nullptr, kSourceTemplate)) {
    Dialog d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    d.x = 20, d.y = 20, d.cx = 150, d.cy = 66;
    d.caption = "Video Source";
    d.fontSize = 8;
    d.fontFace = "MS Sans Serif";
    d.items = {GroupBox("Brightness", -1, 6, 4, 80, 56),
               AutoRadioButton("&Darker", kIdDarker, 12, 16, 66, 12, WS_GROUP | WS_TABSTOP),
               AutoRadioButton("&Normal", kIdNormal, 12, 29, 66, 12),
               AutoRadioButton("&Brighter", kIdBrighter, 12, 42, 66, 12),
               DefPushButton("OK", IDOK, 94, 8, 50, 14, WS_GROUP),
               PushButton("Cancel", IDCANCEL, 94, 26, 50, 14)};
    RegisterSystemDialog(kSourceTemplate, d);
  }
}

// Copies just the 40-byte header; for 8-bit formats the colour table follows it in the driver's
// data.
BITMAPINFOHEADER Current(const CaptureDriver& driver) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, driver.VideoFormat().data(), 40);
  return h;
}

BOOL CALLBACK FormatProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  // This is null until WM_INITDIALOG has stored the pointer, which is why that case reads lParam
  // instead.
  auto* driver = reinterpret_cast<CaptureDriver*>(GetWindowLong(dlg, DWL_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLong(dlg, DWL_USER, lParam);
      const BITMAPINFOHEADER h = Current(*reinterpret_cast<CaptureDriver*>(lParam));
      // A size or depth that is not in the tables leaves its set unchecked, and OK then keeps the
      // driver's present value for it.
      for (const Size& s : kSizes) {
        if (s.width == h.biWidth && s.height == h.biHeight) CheckRadioButton(dlg, kIdSize160, kIdSize640, s.id);
      }
      for (const Depth& d : kDepths) {
        if (d.bits == h.biBitCount) CheckRadioButton(dlg, kIdBits8, kIdBits24, d.id);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      if (wParam == IDOK) {
        BITMAPINFOHEADER h = Current(*driver);
        for (const Size& s : kSizes) {
          if (IsDlgButtonChecked(dlg, s.id)) h.biWidth = s.width, h.biHeight = s.height;
        }
        for (const Depth& d : kDepths) {
          if (IsDlgButtonChecked(dlg, d.id)) h.biBitCount = WORD(d.bits);
        }
        // The image size follows from the new width and depth: 320 x 240 at 24 bits has rows of
        // 960 bytes, giving 230400.
        h.biSizeImage = DWORD(codecs::DibStride(h.biWidth, h.biBitCount) * h.biHeight);
        // Zero means the full colour table for the depth, 256 entries at 8 bits.
        h.biClrUsed = 0;
        if (!driver->SetVideoFormat(h)) {
          MessageBeep(MB_ICONEXCLAMATION);  // the driver cannot do it: choose again
          return TRUE;
        }
        EndDialog(dlg, 1);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL CALLBACK SourceProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* driver = reinterpret_cast<CaptureDriver*>(GetWindowLong(dlg, DWL_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLong(dlg, DWL_USER, lParam);
      // Brightness -1, 0 or 1 maps to the ids 121, 122 or 123 around kIdNormal; the OK branch
      // subtracts kIdNormal to get the level back. This needs the three ids to be consecutive.
      CheckRadioButton(dlg, kIdDarker, kIdBrighter,
                       kIdNormal + reinterpret_cast<CaptureDriver*>(lParam)->Brightness());
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        for (int id = kIdDarker; id <= kIdBrighter; ++id) {
          if (IsDlgButtonChecked(dlg, id)) driver->SetBrightness(id - kIdNormal);
        }
      }
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(dlg, wParam == IDOK);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

bool VideoFormatDialog(HWND owner, CaptureDriver& driver) {
  RegisterTemplates();
  // The call is modal, so the driver reference outlives the dialog. A dialog that could not be
  // created returns something other than 1 and counts as cancelled.
  return DialogBoxParam(nullptr, kFormatTemplate, owner, FormatProc, reinterpret_cast<LPARAM>(&driver)) == 1;
}

bool VideoSourceDialog(HWND owner, CaptureDriver& driver) {
  // Without source settings no dialog appears and the result is the same as for Cancel.
  if (!driver.HasSourceSettings()) return false;
  RegisterTemplates();
  return DialogBoxParam(nullptr, kSourceTemplate, owner, SourceProc, reinterpret_cast<LPARAM>(&driver)) == 1;
}

}  // namespace media::capture

#pragma once

#include "Dpi.h"
#include "Layout.h"

#include <string>
#include <string_view>

#include <windows.h>

namespace shulin::win32 {

// The font of one control: the layout's face, or else a metric twin of it (MetricTwins), where
// the desktop has it at the layout's height and it holds a glyph for every character of the
// control's text, else the bundled face of the same kind (registered by RegisterBundledFonts).
// Either at the layout's Font.Height scaled to the window's DPI, with the layout's weight, slant
// and character set.  The fonts themselves are made once for the process and shared by every
// control that wants the same.
class ControlFont {
public:
    // text: what the control shows first; dpi: its window's.
    ControlFont(const FontSpec& wanted, std::wstring_view text, UINT dpi = kLayoutDpi);

    ControlFont(const ControlFont&) = delete;
    ControlFont& operator=(const ControlFont&) = delete;

    // The font to draw text with.  Once a text has needed the bundled face the control keeps
    // it, so that its look does not change from one text to the next.
    HFONT For(std::wstring_view text);

    // The font of the latest text.
    HFONT handle() const { return bundled_ ? bundled_ : layoutFace_; }

    // Takes the font at dpi, for a window that moved there; text: what the control shows.
    void SetDpi(UINT dpi, std::wstring_view text);

private:
    void MakeLayoutFace();
    void MakeBundled();

    FontSpec wanted_;
    UINT dpi_;
    HFONT layoutFace_ = nullptr; // null where the desktop lacks the face
    HFONT bundled_ = nullptr;    // made on first need
};

// The size of text drawn on one line in font.
SIZE TextExtent(HFONT font, std::wstring_view text);

// The face that GDI took for font.
std::wstring FaceOf(HFONT font);

} // namespace shulin::win32

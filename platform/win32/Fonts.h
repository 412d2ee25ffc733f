#pragma once

#include "Layout.h"

#include <string>
#include <string_view>

#include <windows.h>

namespace shulin::win32 {

// The font of one control: the layout's face where the desktop has it at the layout's height
// and it holds a glyph for every character of the control's text, else the bundled face of the
// same kind (registered by RegisterBundledFonts).  Either at the layout's Font.Height, weight,
// slant and character set.
class ControlFont {
public:
    // text: what the control shows first.
    ControlFont(const FontSpec& wanted, std::wstring_view text);
    ~ControlFont();

    ControlFont(const ControlFont&) = delete;
    ControlFont& operator=(const ControlFont&) = delete;

    // The font to draw text with.  Once a text has needed the bundled face the control keeps
    // it, so that its look does not change from one text to the next.
    HFONT For(std::wstring_view text);

    // The font of the latest text.
    HFONT handle() const { return bundled_ ? bundled_ : layoutFace_; }

private:
    FontSpec wanted_;
    HFONT layoutFace_ = nullptr; // null where the desktop lacks the face
    HFONT bundled_ = nullptr;    // made on first need
};

// The size of text drawn on one line in font.
SIZE TextExtent(HFONT font, std::wstring_view text);

// The face that GDI took for font.
std::wstring FaceOf(HFONT font);

} // namespace shulin::win32

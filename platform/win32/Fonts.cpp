#include "Fonts.h"

#include "Text.h"

#include <cwchar>
#include <stdexcept>
#include <vector>

namespace shulin::win32 {

namespace {

// A font selected, for measuring, into one memory DC that stays for the life of the process.
// The font stays selected after the measuring, and is selected only where the DC holds
// another: the labels of a window are measured one after another in the same few fonts, and
// under Wine every font selected asks Xlib for its defaults, which opens ~/.Xdefaults twice.
class MeasuringDc {
public:
    explicit MeasuringDc(HFONT font)
    {
        if (GetCurrentObject(Dc(), OBJ_FONT) != font)
            SelectObject(Dc(), font);
    }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;

    HDC get() const { return Dc(); }

    // Deletes font, which may be the one selected.
    static void Delete(HFONT font)
    {
        if (GetCurrentObject(Dc(), OBJ_FONT) == font)
            SelectObject(Dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }

private:
    static HDC Dc()
    {
        static const HDC dc = CreateCompatibleDC(nullptr);
        return dc;
    }
};

HFONT MakeFont(const std::wstring& face, const FontSpec& wanted, BYTE charset, UINT dpi)
{
    LOGFONTW font{};
    font.lfHeight = wanted.height < 0 ? -Scaled(wanted.pixels(), dpi) : Scaled(wanted.height, dpi);
    font.lfWeight = wanted.bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = wanted.italic ? TRUE : FALSE;
    font.lfCharSet = charset;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

// A font wanted of GDI: face, size and style at a DPI, and a character set.
struct FontKey {
    std::wstring face;
    int height;
    bool bold, italic;
    BYTE charset;
    UINT dpi;
    bool operator==(const FontKey&) const = default;
};

// The fonts made so far and what came of each, for the life of the process: controls and
// windows of the same font and DPI share one, and the desktop is asked about it once.
struct MadeFont {
    FontKey key;
    HFONT font; // null where the desktop lacks the face at that size
};

std::vector<MadeFont>& MadeFonts()
{
    static std::vector<MadeFont> fonts;
    return fonts;
}

// The font of key: made, and where accept says so kept, at the first request; null where
// accept refused it.
template <class Accept>
HFONT SharedFont(const FontKey& key, const FontSpec& wanted, Accept accept)
{
    for (const MadeFont& made : MadeFonts()) {
        if (made.key == key)
            return made.font;
    }
    HFONT font = MakeFont(key.face, wanted, key.charset, key.dpi);
    if (font && !accept(font)) {
        MeasuringDc::Delete(font);
        font = nullptr;
    }
    MadeFonts().push_back({key, font});
    return font;
}

// Whether GDI took face itself for font, rather than another face in its place.
bool IsFace(HFONT font, const std::wstring& face)
{
    return font && _wcsicmp(FaceOf(font).c_str(), face.c_str()) == 0;
}

// Whether font's characters are as high as wanted at dpi, to the pixel that GDI's rounding of
// ascent, descent and leading apiece may cost; a bitmap face ("MS Sans Serif" on Windows) has a
// few fixed sizes only and comes out smaller between them.
bool HasHeight(HFONT font, const FontSpec& wanted, UINT dpi)
{
    MeasuringDc dc(font);
    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(dc.get(), &metrics))
        return false;
    const long height = metrics.tmHeight - metrics.tmInternalLeading;
    const int pixels = Scaled(wanted.pixels(), dpi);
    return height >= pixels - 1 && height <= pixels + 1;
}

// Whether font has a glyph for every character of text.
bool HasGlyphs(HFONT font, std::wstring_view text)
{
    if (text.empty())
        return true;
    MeasuringDc dc(font);
    std::vector<WORD> glyphs(text.size());
    const DWORD done = GetGlyphIndicesW(dc.get(), text.data(), static_cast<int>(text.size()), glyphs.data(),
        GGI_MARK_NONEXISTING_GLYPHS);
    if (done == GDI_ERROR)
        return false;
    for (WORD glyph : glyphs) {
        if (glyph == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace

ControlFont::ControlFont(const FontSpec& wanted, std::wstring_view text, UINT dpi)
    : wanted_(wanted)
    , dpi_(dpi)
{
    MakeLayoutFace();
    For(text);
}

void ControlFont::MakeLayoutFace()
{
    const auto charset = static_cast<BYTE>(wanted_.charset);
    const auto desktopFace = [&](std::string_view name) {
        const std::wstring face = Widen(name);
        const FontKey key{face, wanted_.height, wanted_.bold, wanted_.italic, charset, dpi_};
        return SharedFont(key, wanted_, [&](HFONT font) { return IsFace(font, face) && HasHeight(font, wanted_, dpi_); });
    };
    // The face itself, else a face that the desktop offers in its place with the same widths.
    layoutFace_ = desktopFace(wanted_.face);
    for (std::string_view twin : MetricTwins(wanted_.face)) {
        if (layoutFace_)
            break;
        layoutFace_ = desktopFace(twin);
    }
}

void ControlFont::SetDpi(UINT dpi, std::wstring_view text)
{
    if (dpi == dpi_)
        return;
    const bool bundled = bundled_ != nullptr; // kept at every DPI, as from one text to the next
    bundled_ = nullptr;
    dpi_ = dpi;
    MakeLayoutFace();
    if (bundled)
        MakeBundled();
    For(text);
}

HFONT ControlFont::For(std::wstring_view text)
{
    if (bundled_ || (layoutFace_ && HasGlyphs(layoutFace_, text)))
        return handle();
    MakeBundled();
    return bundled_;
}

void ControlFont::MakeBundled()
{
    // The bundled faces declare the character sets they cover; where the layout's is not among
    // them GDI would take another face, so the font then asks for none in particular.
    const std::wstring family = Widen(BundledStandIn(wanted_.face).family);
    const auto charset = static_cast<BYTE>(wanted_.charset);
    const auto isFamily = [&](HFONT font) { return charset == DEFAULT_CHARSET || IsFace(font, family); };
    bundled_ = SharedFont(FontKey{family, wanted_.height, wanted_.bold, wanted_.italic, charset, dpi_}, wanted_, isFamily);
    if (!bundled_) {
        bundled_ = SharedFont(FontKey{family, wanted_.height, wanted_.bold, wanted_.italic, DEFAULT_CHARSET, dpi_},
            wanted_, [](HFONT) { return true; });
    }
    if (!bundled_)
        throw std::runtime_error("no font for the face " + std::string(wanted_.face));
}

SIZE TextExtent(HFONT font, std::wstring_view text)
{
    MeasuringDc dc(font);
    SIZE size{};
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.get(), &metrics);
        size.cy = metrics.tmHeight;
    } else {
        GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size);
    }
    return size;
}

std::wstring FaceOf(HFONT font)
{
    MeasuringDc dc(font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc.get(), LF_FACESIZE, face);
    return face;
}

} // namespace shulin::win32

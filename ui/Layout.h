#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The windows' layouts as plain data: one row per control, as the windows' tables give them.
// A toolkit draws them; nothing here depends on one.
namespace shulin {

class Form;

// A handler of a window, bound by the layout to an event; null: the event is not handled.
using Handler = void (*)(Form& form);
// A close-query handler: canClose is true on entry.
using CloseQueryHandler = void (*)(Form& form, Form& sender, bool& canClose);

template <class Member>
struct WindowClassOf;
template <class F, class... Arguments>
struct WindowClassOf<void (F::*)(Arguments...)> {
    using type = F;
};

// Calls a handler of the window class F on form.  Precondition: form is an F.
template <auto handler, class... Arguments>
void CallHandler(Form& form, Arguments&... arguments)
{
    using F = typename WindowClassOf<decltype(handler)>::type;
    (static_cast<F&>(form).*handler)(arguments...);
}

// Binds a handler of a window class to an event of its layout: On<&TForm1::Label2Click>.
template <auto handler>
inline constexpr Handler On = &CallHandler<handler>;

template <auto handler>
inline constexpr CloseQueryHandler OnCloseQuery = &CallHandler<handler, Form, bool>;

// The colours that layouts name.  Window is the background colour of the control's window;
// WindowText and InfoBk are the desktop's own, which the toolkit resolves.
enum class Colour { Window, MoneyGreen, SkyBlue, Blue, Fuchsia, Aqua, Red, Teal, WindowText, InfoBk };

struct Rgb {
    std::uint8_t red, green, blue;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The value of a named colour.  Precondition: colour is neither Window nor a system colour.
constexpr Rgb NamedRgb(Colour colour)
{
    switch (colour) {
    case Colour::MoneyGreen: return {192, 220, 192};
    case Colour::SkyBlue: return {166, 202, 240};
    case Colour::Blue: return {0, 0, 255};
    case Colour::Fuchsia: return {255, 0, 255};
    case Colour::Aqua: return {0, 255, 255};
    case Colour::Red: return {255, 0, 0};
    case Colour::Teal: return {0, 128, 128};
    default: return {0, 0, 0};
    }
}

constexpr bool IsSystemColour(Colour colour)
{
    return colour == Colour::WindowText || colour == Colour::InfoBk;
}

// Windows font character sets.
enum class Charset : std::uint8_t { Ansi = 0, Default = 1, GB2312 = 134 };

// A layout font.  face is the name a Chinese Windows desktop knows (UTF-8); height is
// Font.Height: negative, its magnitude the character height in pixels, internal leading not
// counted.
struct FontSpec {
    std::string_view face;
    int height = 0;
    bool bold = false;
    bool italic = false;
    Colour colour = Colour::WindowText;
    Charset charset = Charset::Default;

    // The character height in pixels, > 0.
    constexpr int pixels() const { return height < 0 ? -height : height; }
};

// The font files under assets/ that the program carries, each cut down to the characters that
// the windows draw, with the family name each declares.
struct BundledFont {
    std::string_view file;   // "fonts/shulin-kai.ttf"
    std::string_view family; // "Shulin Kai"
};
inline constexpr BundledFont kBundledKai{"fonts/shulin-kai.ttf", "Shulin Kai"};
inline constexpr BundledFont kBundledSong{"fonts/shulin-song.ttf", "Shulin Song"};
inline constexpr BundledFont kBundledSans{"fonts/shulin-sans.otf", "Shulin Sans"};
inline constexpr std::array<BundledFont, 3> kBundledFonts{kBundledKai, kBundledSong, kBundledSans};

// The bundled face of the same kind as a layout face, which draws its texts where the desktop
// lacks it: Kai for "楷体_GB2312", Song for "宋体", the bold sans for "黑体", "MS Sans Serif",
// "Arial" and any other name.
constexpr const BundledFont& BundledStandIn(std::string_view layoutFace)
{
    if (layoutFace == "楷体_GB2312")
        return kBundledKai;
    if (layoutFace == "宋体")
        return kBundledSong;
    return kBundledSans;
}

// The faces that a desktop may offer in a layout face's place with the same width for every
// character, which count as the layout's face: fontconfig offers them under the face's own name
// (its metric aliases), and the browsers, which cannot tell them from it, take them so.
inline constexpr std::array<std::string_view, 2> kArialTwins{"Liberation Sans", "Arimo"};
constexpr std::span<const std::string_view> MetricTwins(std::string_view layoutFace)
{
    if (layoutFace == "Arial")
        return kArialTwins;
    return {};
}

// The mouse pointer over a control or a window: the window's own (over a window: the arrow),
// or the hand.
enum class Pointer { Default, Hand };

enum class ControlKind { Label, Picture, Button };

// The pictures that the program carries, each kept by every toolkit in its own way.
enum class PictureId : std::uint8_t { None, Photo, WrongA, RightA, WrongB, RightB };

// The name of a picture, as its source file under assets/pictures/ is called without its
// extension: "photo", "wrong-a".  Precondition: picture is not None.
constexpr std::string_view PictureName(PictureId picture)
{
    switch (picture) {
    case PictureId::Photo: return "photo";
    case PictureId::WrongA: return "wrong-a";
    case PictureId::RightA: return "right-a";
    case PictureId::WrongB: return "wrong-b";
    case PictureId::RightB: return "right-b";
    default: return "";
    }
}

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    friend constexpr bool operator==(Rect, Rect) = default;
};

// One control.  A label draws caption on one line from its top-left corner on an opaque
// background; with autoSize it takes the size of its text in its font, else it keeps bounds and
// cuts its text at the edge.  A picture takes the size of its bitmap.  Controls lie in the
// order of their rows, later ones above earlier ones.
struct ControlLayout {
    std::string_view name;         // "Label20", "Image1", "Button1"
    ControlKind kind = ControlKind::Label;
    Rect bounds;                   // in the client area, pixels at 96 dpi
    std::string_view caption;      // UTF-8; empty for pictures
    PictureId picture = PictureId::None; // pictures only
    FontSpec font;                 // not for pictures
    Colour background = Colour::Window; // labels only
    bool autoSize = false;
    Pointer pointer = Pointer::Default;
    bool visible = true;
    std::string_view accessibleName = {}; // where the text alone does not say what the control is
    Handler onClick = nullptr;     // a click on a label or picture, a press of the button
};

// An interval timer of a window: it starts counting when the window is built and ticks every
// interval milliseconds, whether the window is on screen or not.
struct TimerLayout {
    std::string_view name;
    int interval = 0;
    Handler onTimer = nullptr;
};

// One window: a fixed-size tool window with a close box only, created hidden.
struct FormLayout {
    std::string_view name;         // "Form1"
    std::string_view className;    // "TForm1"
    std::string_view caption;      // UTF-8
    int left = 0, top = 0;         // the frame's top-left corner on the screen
    int clientWidth = 0, clientHeight = 0; // pixels at 96 dpi
    Colour color = Colour::MoneyGreen;
    FontSpec font;                 // the window's own font; every control sets its own
    Pointer cursor = Pointer::Default; // over the client area, where no control sets its own
    std::span<const ControlLayout> controls;
    std::span<const TimerLayout> timers;
    Handler onCreate = nullptr;
    CloseQueryHandler onCloseQuery = nullptr;
};

// The index of the row named name.  Used at compile time, a missing name does not compile.
constexpr int IndexOf(std::span<const ControlLayout> controls, std::string_view name)
{
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].name == name)
            return static_cast<int>(i);
    }
    throw "no control of that name in the layout";
}

// Whether the rows carry exactly these names, in this order.
template <std::size_t N>
constexpr bool NamedInOrder(std::span<const ControlLayout> controls, const std::array<std::string_view, N>& names)
{
    if (controls.size() != N)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (controls[i].name != names[i])
            return false;
    }
    return true;
}

} // namespace shulin

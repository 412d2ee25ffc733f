#pragma once

#include <string_view>

// The page that stands in for the desktop, as the program reaches it: each call goes to one
// function of shulin.js.  Windows and timers are numbered by the program; controls by their
// row in their window's layout.  Texts are UTF-8.
namespace shulin::page {

// What the page delivers to shulin_event (WebToolkit.cpp).
enum class Event { Click = 0, Tick = 1, Close = 2, SessionEnd = 3 };

// A hidden window named form (data-form): a tool-window frame with caption, its outer corner at left, top on the
// page's desktop, a client area of width x height in background (a CSS colour), the pointer
// over it the hand where hand is set.  captionFace and captionStandIn name the face that the
// caption asks for and the bundled face that draws it where the system lacks it.
void BuildWindow(int window, std::string_view form, std::string_view caption, int left, int top, int width, int height,
    std::string_view background, bool hand, std::string_view captionFace, std::string_view captionStandIn);

// The font of the next control made: its face as the layout names it, the bundled face of the
// same kind, the character height in CSS pixels, the style and the text colour (CSS).
void SetFont(std::string_view face, std::string_view standIn, int pixels, bool bold, bool italic,
    std::string_view colour);

// A label in the current font: one line from its top-left corner on an opaque background, cut
// at its edge, or sized to its text where autoSize is set.  name is its accessible name where
// the text alone does not say what it is; clickable labels are reported as clicks.
void AddLabel(int window, int row, std::string_view control, int left, int top, int width, int height, bool autoSize,
    std::string_view text, std::string_view background, bool hand, bool visible, std::string_view name,
    bool clickable);

// A picture at its natural size from assets/pictures/<picture>.bmp.  Returns false when the
// page could not load the picture.
bool AddPicture(int window, int row, std::string_view control, int left, int top, std::string_view picture, bool hand, bool visible,
    std::string_view name, bool clickable);

// A push button in the current font, of the given size; it takes the keyboard focus.
void AddButton(int window, int row, std::string_view control, int left, int top, int width, int height, std::string_view text, bool hand,
    bool visible, std::string_view name);

// An interval timer of window that ticks every interval milliseconds from now on.
void AddTimer(int window, int timer, int interval);

void ShowWindow(int window);
void HideWindow(int window);
// Removes the window, its controls and its timers.
void DestroyWindow(int window);
void SetText(int window, int row, std::string_view text);
void SetVisible(int window, int row, bool visible);

// Events reach the program from now on.
void StartLoop();
// No event reaches the program any more.
void StopLoop();

// Opens url in a new tab of the browser, without a way back to this page.
void OpenUrl(std::string_view url);
// Writes an error that escaped an event's handler to the console.
void ReportError(std::string_view what);
// Shows the one line of a start-up that failed, with its reason, and no window.
void ReportFailure(std::string_view reason);
// The program has ended: the page tries to close itself, and where it stays, shows the launcher.
void ShowEnded();

// Asks the page to call shulin_later in a task of its own, once for each call.
void CallLater();

// Asks the page to load the faces and the pictures that the windows draw, then to call
// shulin_start.  The lists are separated by newlines: faces as "family", pictures by name.
void LoadThenStart(std::string_view families, std::string_view pictures);

} // namespace shulin::page

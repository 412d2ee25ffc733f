/*
 * Each shulin::page function turns its string_views into pointer and length pairs and its bools
 * into ints, and calls one EM_JS function that decodes them for ShulinPage; windows are known to
 * the script by an int and controls by their row. Operations with a shared signature go through
 * one EM_JS function each, js_window_call and js_page_call, which index a JavaScript array with
 * the value of WindowCall or PageCall. The order of each array must therefore match its enum.
 */
#include "Page.h"

#include <emscripten/emscripten.h>

// Each function hands its arguments to the page's own script, page.js (ShulinPage).  A text
// comes as a pointer and a length in bytes.
EM_JS(void, js_build_window, (int window, const char* form, int formLength, const char* caption, int captionLength, int left, int top, int width,
    int height, const char* background, int backgroundLength, int hand, const char* face, int faceLength,
    const char* standIn, int standInLength), {
    ShulinPage.buildWindow(window, UTF8ToString(form, formLength), UTF8ToString(caption, captionLength), left, top, width, height,
        UTF8ToString(background, backgroundLength), !!hand, UTF8ToString(face, faceLength),
        UTF8ToString(standIn, standInLength));
});

EM_JS(void, js_set_font, (const char* face, int faceLength, const char* standIn, int standInLength, int pixels,
    int bold, int italic, const char* colour, int colourLength), {
    ShulinPage.setFont(UTF8ToString(face, faceLength), UTF8ToString(standIn, standInLength), pixels, !!bold,
        !!italic, UTF8ToString(colour, colourLength));
});

EM_JS(void, js_add_label, (int window, int row, const char* control, int controlLength, int left, int top, int width, int height, int autoSize,
    const char* text, int textLength, const char* background, int backgroundLength, int hand, int visible,
    const char* name, int nameLength, int clickable), {
    ShulinPage.addLabel(window, row, UTF8ToString(control, controlLength), left, top, width, height, !!autoSize, UTF8ToString(text, textLength),
        UTF8ToString(background, backgroundLength), !!hand, !!visible, UTF8ToString(name, nameLength), !!clickable);
});

// EM_JS returns an int, so the script's result crosses as 1 or 0 and AddPicture turns it back into
// a bool.
EM_JS(int, js_add_picture, (int window, int row, const char* control, int controlLength, int left, int top, const char* picture, int pictureLength,
    int hand, int visible, const char* name, int nameLength, int clickable), {
    return ShulinPage.addPicture(window, row, UTF8ToString(control, controlLength), left, top, UTF8ToString(picture, pictureLength), !!hand, !!visible,
        UTF8ToString(name, nameLength), !!clickable) ? 1 : 0;
});

EM_JS(void, js_add_button, (int window, int row, const char* control, int controlLength, int left, int top, int width, int height, const char* text,
    int textLength, int hand, int visible, const char* name, int nameLength), {
    ShulinPage.addButton(window, row, UTF8ToString(control, controlLength), left, top, width, height, UTF8ToString(text, textLength), !!hand, !!visible,
        UTF8ToString(name, nameLength));
});

EM_JS(void, js_add_timer, (int window, int timer, int interval), {
    ShulinPage.addTimer(window, timer, interval);
});

// Array order showWindow, hideWindow, destroyWindow matches kShow, kHide, kDestroy; reordering one
// without the other calls the wrong method.
EM_JS(void, js_window_call, (int what, int window), {
    const calls = [ShulinPage.showWindow, ShulinPage.hideWindow, ShulinPage.destroyWindow];
    calls[what](window);
});

EM_JS(void, js_set_text, (int window, int row, const char* text, int textLength), {
    ShulinPage.setText(window, row, UTF8ToString(text, textLength));
});

EM_JS(void, js_set_visible, (int window, int row, int visible), {
    ShulinPage.setVisible(window, row, !!visible);
});

// The text is decoded even for calls that take none; the array order matches PageCall from
// kStartLoop to kShowEnded.
EM_JS(void, js_page_call, (int what, const char* text, int textLength), {
    const argument = UTF8ToString(text, textLength);
    const calls = [ShulinPage.startLoop, ShulinPage.stopLoop, ShulinPage.openUrl, ShulinPage.reportError,
        ShulinPage.reportFailure, ShulinPage.showEnded];
    calls[what](argument);
});

EM_JS(void, js_call_later, (), {
    ShulinPage.callLater();
});

// Both lists are newline-separated; empty entries are dropped, so a trailing newline or an empty
// list adds no name. Module goes along so that the script can reach the compiled program.
EM_JS(void, js_load_then_start, (const char* families, int familiesLength, const char* pictures,
    int picturesLength), {
    const list = (text, length) => UTF8ToString(text, length).split("\n").filter((name) => name !== "");
    ShulinPage.loadThenStart(Module, list(families, familiesLength), list(pictures, picturesLength));
});

namespace {

// Each value is an index into the array of js_window_call.
enum WindowCall { kShow, kHide, kDestroy };
// Each value is an index into the array of js_page_call.
enum PageCall { kStartLoop, kStopLoop, kOpenUrl, kReportError, kReportFailure, kShowEnded };

int Length(std::string_view text)
{
    // EM_JS takes ints, so byte counts cross as int.
    return static_cast<int>(text.size());
}

void PageCall(PageCall what, std::string_view text = {})
{
    // The default empty text serves the calls that take no argument.
    js_page_call(what, text.data(), Length(text));
}

} // namespace

namespace shulin::page {

void BuildWindow(int window, std::string_view form, std::string_view caption, int left, int top, int width, int height,
    std::string_view background, bool hand, std::string_view captionFace, std::string_view captionStandIn)
{
    js_build_window(window, form.data(), Length(form), caption.data(), Length(caption), left, top, width, height, background.data(),
        Length(background), hand, captionFace.data(), Length(captionFace), captionStandIn.data(),
        Length(captionStandIn));
}

void SetFont(std::string_view face, std::string_view standIn, int pixels, bool bold, bool italic,
    std::string_view colour)
{
    js_set_font(face.data(), Length(face), standIn.data(), Length(standIn), pixels, bold, italic, colour.data(),
        Length(colour));
}

void AddLabel(int window, int row, std::string_view control, int left, int top, int width, int height, bool autoSize,
    std::string_view text, std::string_view background, bool hand, bool visible, std::string_view name,
    bool clickable)
{
    js_add_label(window, row, control.data(), Length(control), left, top, width, height, autoSize, text.data(), Length(text), background.data(),
        Length(background), hand, visible, name.data(), Length(name), clickable);
}

bool AddPicture(int window, int row, std::string_view control, int left, int top, std::string_view picture, bool hand, bool visible,
    std::string_view name, bool clickable)
{
    // True only when ShulinPage.addPicture returned a truthy value.
    return js_add_picture(window, row, control.data(), Length(control), left, top, picture.data(), Length(picture), hand, visible, name.data(),
               Length(name), clickable) != 0;
}

void AddButton(int window, int row, std::string_view control, int left, int top, int width, int height, std::string_view text, bool hand,
    bool visible, std::string_view name)
{
    js_add_button(window, row, control.data(), Length(control), left, top, width, height, text.data(), Length(text), hand, visible, name.data(),
        Length(name));
}

void AddTimer(int window, int timer, int interval)
{
    js_add_timer(window, timer, interval);
}

void ShowWindow(int window)
{
    js_window_call(kShow, window);
}

void HideWindow(int window)
{
    js_window_call(kHide, window);
}

void DestroyWindow(int window)
{
    js_window_call(kDestroy, window);
}

void SetText(int window, int row, std::string_view text)
{
    js_set_text(window, row, text.data(), Length(text));
}

void SetVisible(int window, int row, bool visible)
{
    js_set_visible(window, row, visible);
}

void StartLoop()
{
    // StartLoop, StopLoop and ShowEnded pass an empty text.
    PageCall(kStartLoop);
}

void StopLoop()
{
    PageCall(kStopLoop);
}

void OpenUrl(std::string_view url)
{
    PageCall(kOpenUrl, url);
}

void ReportError(std::string_view what)
{
    PageCall(kReportError, what);
}

void ReportFailure(std::string_view reason)
{
    PageCall(kReportFailure, reason);
}

void ShowEnded()
{
    PageCall(kShowEnded);
}

void CallLater()
{
    // CallLater has no arguments, so it has its own EM_JS function instead of going through
    // js_page_call.
    js_call_later();
}

void LoadThenStart(std::string_view families, std::string_view pictures)
{
    // Callers join the family and picture names with newlines; the script splits them again.
    js_load_then_start(families.data(), Length(families), pictures.data(), Length(pictures));
}

} // namespace shulin::page

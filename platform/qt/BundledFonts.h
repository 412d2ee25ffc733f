#pragma once

#include <QFont>
#include <QString>

#include <string_view>

namespace shulin {

// Registers the bundled faces with the application's font database.  Call once the
// QApplication exists; later calls do nothing.
void RegisterBundledFonts();

// The family of the bundled face that stands in for a layout face.
QString BundledFamily(std::string_view layoutFace);

// A font for a layout entry: the named face first where the desktop has it, as a Chinese
// Windows desktop does, or else a metric twin of it (MetricTwins), then the bundled face of the
// same kind.  pixels > 0 is the character height, internal leading not counted (the magnitude
// of a negative Font.Height).
QFont LayoutFont(std::string_view layoutFace, int pixels, bool bold, bool italic);

// The font that draws text in a control that had font (a LayoutFont) for its earlier texts:
// font while its desktop face holds every character of text, else the bundled face alone, which
// then stays, as with the Windows and browser versions.
QFont FontForText(const QFont& font, const QString& text);

} // namespace shulin

#include "BundledFonts.h"

#include "Layout.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace shulin {

namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether the desktop has a face of that name (or alias).  Asking once per name spares the
// toolkit a search through the desktop's fallbacks for every font of a face it does not have.
bool DesktopHas(const QString& layoutFace)
{
    static QHash<QString, bool> known;
    const auto found = known.constFind(layoutFace);
    if (found != known.constEnd())
        return *found;
    return known.insert(layoutFace, QFontDatabase::hasFamily(layoutFace)).value();
}

} // namespace

void RegisterBundledFonts()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const BundledFont& font : kBundledFonts)
        QFontDatabase::addApplicationFont(QStringLiteral(":/") + FromUtf8(font.file));
}

QString BundledFamily(std::string_view layoutFace)
{
    return FromUtf8(BundledStandIn(layoutFace).family);
}

QFont LayoutFont(std::string_view layoutFace, int pixels, bool bold, bool italic)
{
    const QString face = FromUtf8(layoutFace);
    QStringList families;
    if (DesktopHas(face))
        families << face;
    families << BundledFamily(layoutFace);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace shulin

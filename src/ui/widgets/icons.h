#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace notara {

// Icons come from the Material icon font compiled into the program, drawn by ligature name
// ("push_pin", "star"), so they stay crisp at every size and scale and take any colour.
namespace icons {
inline const QString add = QStringLiteral("add");
inline const QString folderOpen = QStringLiteral("folder_open");
inline const QString folder = QStringLiteral("folder");
inline const QString settings = QStringLiteral("settings");
inline const QString help = QStringLiteral("help_outline");
inline const QString search = QStringLiteral("search");
inline const QString save = QStringLiteral("save");
inline const QString trash = QStringLiteral("delete");
inline const QString deleteForever = QStringLiteral("delete_forever");
inline const QString note = QStringLiteral("description");
inline const QString restore = QStringLiteral("restore");
inline const QString pin = QStringLiteral("push_pin");
inline const QString star = QStringLiteral("star");
inline const QString italic = QStringLiteral("format_italic");
inline const QString underline = QStringLiteral("format_underlined");
inline const QString highlight = QStringLiteral("border_color");
inline const QString textSize = QStringLiteral("format_size");
inline const QString checklist = QStringLiteral("checklist");
inline const QString dragIndicator = QStringLiteral("drag_indicator");
inline const QString close = QStringLiteral("close");
inline const QString back = QStringLiteral("arrow_back");
inline const QString tag = QStringLiteral("sell");
inline const QString check = QStringLiteral("check");
inline const QString download = QStringLiteral("file_download");
inline const QString restorePage = QStringLiteral("restore_page");
inline const QString history = QStringLiteral("history");
} // namespace icons

// Registers the icon font with the application; safe to call more than once.
void loadIconFont();
// The icon font at a pixel size.
QFont iconFont(int pixelSize);
// An icon drawn in `color`, `pixelSize` logical pixels square, sharp on high-density screens.
QIcon materialIcon(const QString& name, const QColor& color, int pixelSize = 20);

} // namespace notara

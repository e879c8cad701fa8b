#pragma once
// The icon of the print commands: the desktop theme's printer, or a drawn
// one at every size the toolbar asks for where the theme has none.
#include <QIcon>

namespace printicon {
QIcon icon();
}

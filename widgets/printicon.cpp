/*
 * Draws a small printer at five pixel sizes and offers it as the last choice, after two icon names
 * of the desktop theme.
 */
#include "widgets/printicon.h"

#include <QPainter>
#include <QPixmap>

namespace printicon {

namespace {
QPixmap drawn(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The coordinates below lie on a grid of 32 by 32: at size 48 the factor is 1.5 and the 16
    // units of the printed sheet become 24 pixels.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(0x45, 0x4c, 0x55), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10)); // the sheet going in
    p.setBrush(QColor(0x8d, 0x96, 0xa3));
    // Painted between the two sheets, so it covers the first one's lower end (y 11 to 13).
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2); // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10)); // the printed sheet
    p.setPen(QPen(QColor(0x45, 0x4c, 0x55), 1));
    for (int y : {22, 25})
        p.drawLine(QPointF(11, y), QPointF(21, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3f, 0xb9, 0x50));
    p.drawEllipse(QPointF(25, 15), 1.3, 1.3); // the lamp
    return pm;
}
} // namespace

QIcon icon()
{
    QIcon fallback;
    for (int s : {16, 24, 32, 48, 64})
        fallback.addPixmap(drawn(s));
    return QIcon::fromTheme(QStringLiteral("document-print"), QIcon::fromTheme(QStringLiteral("printer"), fallback));
}

} // namespace printicon

/*
 * Draws a label's text shortened when it does not fit, by stepping in before the label's own
 * painting. elideWhenNarrow() lowers the label's minimum width and installs one event filter,
 * shared by all such labels and owned by the application object. The fit is judged anew at each
 * paint, so changes of text, font or width need no further call.
 */
#include "widgets/elidedlabels.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace elidedlabels {
namespace {

constexpr int NarrowestLabel = 20;

class Elider : public QObject {
public:
    explicit Elider(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("elidedlabels_Elider")); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // The cast is unchecked: it holds because elideWhenNarrow() installs this filter on
        // QLabels only.
        auto *label = static_cast<QLabel *>(watched);
        const QString text = label->text();
        const QRect room = label->contentsRect();
        const bool cut = label->fontMetrics().horizontalAdvance(text) > room.width();
        // the whole text as tooltip only while it is cut
        const QString tip = cut ? text : QString();
        // Set only on a change, since this runs at every paint. The filter owns the tooltip: one
        // set elsewhere is replaced, or removed when the text fits.
        if (label->toolTip() != tip)
            label->setToolTip(tip);
        if (!cut)
            return false; // the label paints itself
        QPainter painter(label);
        QStyleOption option;
        option.initFrom(label);
        label->style()->drawItemText(&painter, room, int(label->alignment()), option.palette, label->isEnabled(),
                                     label->fontMetrics().elidedText(text, Qt::ElideRight, room.width()),
                                     label->foregroundRole());
        // Stops the event here; otherwise the label would paint its uncut text over the shortened
        // one.
        return true;
    }
};

// Finds the filter by its object name among the application's direct children and creates it on
// first use. An application object must therefore exist before the first call.
Elider *elider()
{
    auto *app = QCoreApplication::instance();
    auto *e = app->findChild<Elider *>(QStringLiteral("elidedlabels_Elider"), Qt::FindDirectChildrenOnly);
    return e ? e : new Elider(app);
}

} // namespace

void elideWhenNarrow(QLabel *label)
{
    label->setMinimumWidth(NarrowestLabel); // the layout may give it less than its text
    label->installEventFilter(elider());
}

} // namespace elidedlabels

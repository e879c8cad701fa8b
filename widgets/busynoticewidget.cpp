#include "widgets/busynoticewidget.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BusyNoticeWidget::BusyNoticeWidget(QObject *parent) : QObject(parent) {}

BusyNoticeWidget::~BusyNoticeWidget()
{
    if (BusyNotice::current() == this)
        BusyNotice::install(nullptr);
    delete m_box.data();
}

QWidget *BusyNoticeWidget::host() const
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isHidden() && w->windowType() == Qt::Window)
            return w;
    return nullptr;
}

void BusyNoticeWidget::build(QWidget *host)
{
    delete m_box.data();
    m_box = new QFrame(host);
    m_box->setObjectName(QStringLiteral("busyNotice"));
    m_box->setFrameShape(QFrame::StyledPanel);
    m_box->setFrameShadow(QFrame::Raised);
    m_box->setLineWidth(2);
    m_box->setAutoFillBackground(true);
    m_box->setBackgroundRole(QPalette::Window);
    auto *layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(12);
    m_text = new QLabel(m_box);
    m_text->setObjectName(QStringLiteral("busyNoticeText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_text);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), m_box);
    m_cancel->setObjectName(QStringLiteral("busyNoticeCancel"));
    row->addWidget(m_cancel);
    row->addStretch();
    layout->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (const std::function<void()> cancel = m_onCancel)
            cancel();
    });
}

void BusyNoticeWidget::place()
{
    QWidget *host = m_box->parentWidget();
    const int width = qMin(qMax(320, m_box->sizeHint().width()), qMax(200, host->width() - 20));
    const int height = m_box->layout()->heightForWidth(width) > 0 ? m_box->layout()->heightForWidth(width)
                                                                  : m_box->sizeHint().height();
    m_box->setGeometry((host->width() - width) / 2, (host->height() - height) / 2, width, height);
}

void BusyNoticeWidget::show(const QString &text, const std::function<void()> &cancel)
{
    QWidget *where = host();
    if (!where)
        return;
    if (!m_box || m_box->parentWidget() != where)
        build(where);
    m_onCancel = cancel;
    m_text->setText(text);
    m_cancel->setVisible(bool(cancel));
    place();
    m_box->raise();
    m_box->show();
    if (bool(cancel))
        m_cancel->setFocus(Qt::OtherFocusReason);
    emit shown(m_box);
}

void BusyNoticeWidget::hide()
{
    m_onCancel = nullptr;
    if (m_box)
        m_box->hide();
}

bool BusyNoticeWidget::owns(const QObject *receiver) const
{
    if (!m_box || !m_box->isVisible())
        return false;
    for (const QObject *o = receiver; o; o = o->parent())
        if (o == m_box)
            return true;
    return false;
}

QFrame *BusyNoticeWidget::box() const { return m_box && m_box->isVisible() ? m_box.data() : nullptr; }

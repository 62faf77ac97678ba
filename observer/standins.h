/*
 * These are two minimal dialogs: TPauseInformForm starts a repeating 15000 ms timer at
 * construction and closes itself on each timeout. TSummaryForm only keeps the text it is given in
 * SummaryText and has no widgets that show it.
 */
#pragma once

#include <QDialog>
#include <QTimer>

// Temporary stand-ins until the summary viewer and the pause notice land.
class TPauseInformForm : public QDialog
{
public:
    explicit TPauseInformForm(QWidget *owner)
        : QDialog(owner)
    {
        auto timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("Timer1"));
        timer->setInterval(15000);
        connect(timer, &QTimer::timeout, this, &QDialog::close);
        timer->start();
    }
};

class TSummaryForm : public QDialog
{
public:
    TSummaryForm(QWidget *owner, const QString &text)
        : QDialog(owner)
        , SummaryText(text)
    {}
    QString SummaryText;
};

// The unit of TSplashForm, the splash window.
#pragma once

#include <QWidget>

class QTimer;

// The start-up picture: stays on top in the middle of the screen, closes itself once its
// timer is due and the message loop runs, and frees itself on close.
class TSplashForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSplashForm(QWidget *owner = nullptr);
    ~TSplashForm() override;

    void Timer1Timer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *Timer1 = nullptr;
};

extern TSplashForm *SplashForm;

// The unit of TPauseInformForm, the pause notice.
#pragma once

#include <QDialog>

class QTimer;

// The notice shown while a device pauses: it tells the user to wait and that heating stays
// on, and closes itself after its timer runs out.
class TPauseInformForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPauseInformForm(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Timer1Timer();

    // Running from creation; its tick closes the notice (15000 ms).
    QTimer *Timer1 = nullptr;
};

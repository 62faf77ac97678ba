#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// A notice that fades in at the bottom right of the screen, stays for a while, fades out
// and frees itself. A click on its text is reported; the user can close it early.
class DesktopAlert : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopAlert(QWidget *owner = nullptr);

    void setHeaderText(const QString &text);
    void setMessageText(const QString &text);
    void setImage(const QPixmap &image);
    // Fade-in and fade-out: the opacity changes in `steps` equal steps, one per interval.
    void setFadeIn(int intervalMs, int steps);
    void setFadeOut(int intervalMs, int steps);
    void setDisplayDuration(int ms) { m_displayMs = ms; }

    // Places the notice and starts it; it runs by itself and deletes itself at the end.
    void execute();

    // The time a notice takes from start to its own end; tests may shorten every notice.
    static void setTimeScale(double scale);

Q_SIGNALS:
    void messageClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Phase { Idle, FadingIn, Showing, FadingOut, Done };

    void tick();
    void enterPhase(Phase phase);
    void finish();

    QLabel *m_image = nullptr;
    QLabel *m_header = nullptr;
    QLabel *m_message = nullptr;
    QTimer *m_timer = nullptr;
    Phase m_phase = Phase::Idle;
    int m_fadeInMs = 80;
    int m_fadeInSteps = 10;
    int m_fadeOutMs = 150;
    int m_fadeOutSteps = 15;
    int m_displayMs = 3000;
    int m_step = 0;
};

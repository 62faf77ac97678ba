// The About window: the program's name, release and editions, and the way to its versions and
// licence.
#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;
class Shaper;
class UrlLabel;

// The borderless, shaped About window: name, release text, editions and the maker's web
// address; it opens the Versions and Legal windows.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *owner = nullptr);

    // The maker's web page behind the link (a placeholder address of the example domain).
    static const char *const MakerUrl;

    void btnOkClick();
    void btnMoreClick();
    void btnLegalClick();
    void OvcURL1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_dragOffset; // where the face was taken, from the window's corner

    QPushButton *btnOk = nullptr;
    QPushButton *btnMore = nullptr;
    QPushButton *btnLegal = nullptr;
    Shaper *AdvShaper1 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    UrlLabel *OvcURL1 = nullptr;
};

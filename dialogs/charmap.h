// The Character Map window: a grid of characters from which one is copied to the clipboard.
#pragma once

#include <QDialog>

class CharMap;
class QFrame;
class QLabel;
class QPushButton;

// Copies one character of the codes 33 to 255 to the clipboard. Opened modally by Quick Edit
// and as the one Character Map tool window of the Tools menu, which closing only hides.
class TCharMapForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCharMapForm(QWidget *owner = nullptr);

    // A left press on the map shows the zoom panel, a right press hides it; the middle
    // button changes nothing.
    void CharMap1MouseDown(Qt::MouseButton button, const QPoint &position);
    // Puts the selected character, as a text of its own, on the clipboard.
    void btnCopyClick();
    // Hides the zoom panel, then closes the window.
    void btnOkClick();
    void btnHelpClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_placed = false;

    QLabel *Image1 = nullptr;
    QFrame *Bevel1 = nullptr;
    CharMap *CharMap1 = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnHelp = nullptr;
};

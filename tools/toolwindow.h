#pragma once

#include <QDialog>

// A window of the Tools menu: it stays above the program's other windows, is centred on the
// screen when first shown, and closing it only hides it (the main window frees it on its
// next idle pass).
class ToolWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Border { Sizeable, Fixed };

    ToolWindow(QWidget *owner, Border border);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_placed = false;
};

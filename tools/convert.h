// The "Convert" tool window: a value in one unit converted into every unit of its family.
#pragma once

#include "tools/Conversions.h"
#include "tools/toolwindow.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class TSizeGripPanel;
class UpDown;
class WizardHeader;

// The result lines for a value typed as valueText, measured in unit base, in each of units:
// "%n %s" (the converted value with thousands separators and two decimals, a blank, the
// unit's name). A text that is no number counts as 0. When a conversion fails (a result too
// large for a double, a value too large to read), the lines so far are followed by
// "Cannot parse value".
QStringList ConversionLines(const QString &valueText,
                            Conversions::TypeId base,
                            const QList<Conversions::TypeId> &units,
                            const QLocale &locale = QLocale());

// The unit converter: one tab per family, the family's units with the chosen base unit, the
// value to convert, and the value in every unit of the family.
class TConvertForm : public ToolWindow
{
    Q_OBJECT

public:
    explicit TConvertForm(QWidget *owner = nullptr);

    void FormShow();
    void ConvFamiliesChange();
    void ConvTypesClick();
    void ConvValueChange();
    void btnOkClick();
    void btnHelpClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildFamilyPane();

    WizardHeader *JvgWizardHeader1 = nullptr;
    QTabBar *ConvFamilies = nullptr;
    QListWidget *ConvTypes = nullptr;
    QLineEdit *ConvValue = nullptr;
    UpDown *ConvValueIncDec = nullptr;
    QListWidget *ConvResults = nullptr;
    TSizeGripPanel *SizeGripPanel1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnHelp = nullptr;
};

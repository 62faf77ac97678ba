// The unit of TGraphDataForm, the graph data sheet.
#pragma once

#include <QDialog>
#include <QString>

class Chart;
class ChartGridModel;
class ChartGridNavigator;
class GridSaveDialog;
class QPushButton;
class QTableView;
class TSizeGripPanel;

// The folder the data sheet's save dialog opens in: the program's folder, or the user's
// documents folder when nothing can be written to the program's folder (an installation
// under a protected folder).
QString DataSheetFolder(const QString &programFolder);

// The values of every series of a chart as a read-only table (x and y of each series), and
// their export as comma-separated text. It reads nothing from the server and changes nothing
// on the chart, which its opener keeps.
class TGraphDataForm : public QDialog
{
    Q_OBJECT

public:
    TGraphDataForm(QWidget *owner, Chart *chart);
    ~TGraphDataForm() override;

private:
    void btnExportClick();
    void btnHelpClick();

    void buildWindow();
    // The selected range as lines of tab-separated cells, as the table shows them.
    void copySelection();

    // The chart whose series the table lists; its opener keeps it.
    Chart *SourceChart = nullptr;
    ChartGridModel *m_model = nullptr;
    QTableView *CG1 = nullptr;
    TSizeGripPanel *SizeGripPanel1 = nullptr;
    ChartGridNavigator *CGN1 = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    GridSaveDialog *SaveDialog1 = nullptr;
};

// The unit of TResultForm, the measurement table.
#pragma once

#include "common/MeasurementRecord.h"
#include "net/measurements.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Grid;
class GridCellFormat;
class GridColumn;
class GridCommands;
class GridSaveDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class TSizeGripPanel;

// The measurements of one experiment, device and filter channel as a table: one row per
// measurement with its filter, date, time, blank, temperatures and one absorbance column per
// well, loaded again on Refresh, searched, copied, printed and exported.
class TResultForm : public QDialog
{
    Q_OBJECT

public:
    // Loads the rows of the query at once; when that fails the user has been told and
    // LoadFailed is set.
    TResultForm(QWidget *owner, const MeasurementQuery &query);
    ~TResultForm() override;

    bool LoadFailed = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The row sink: a new header from a row's MeasurementWellNumbers (ConvertError for one
    // that is no whole number), and one table row per measurement (ConvertError for a filter
    // or time that cannot be read).
    void BuildResultHeader(const TMeasurementRecord &row);
    void AddMeasurementRow(const TMeasurementRecord &row);

    void btnRefreshClick();
    void btnHelpClick();

    void buildWindow();
    void buildButtonBar();
    void placeOnScreen();
    // The columns before the wells; the design and a built header name the time differently.
    QList<GridColumn> leadingColumns(const QString &timeHeader) const;
    // Sends the request and feeds the rows; the result of the shared loading. A load that
    // breaks off (it raises, or the connection is lost mid-reply) leaves the table as it was.
    bool loadRows();
    // Raises the conversion error of a filter or time of day that cannot be read.
    static void checkReadable(const TMeasurementRecord &row);
    // After a load that went well: the table is ready to be read.
    void showLoadedRows();

    qint16 FilterIndex = 0;
    // The experiment, device, channel word and pass phrase every load asks for.
    MeasurementQuery m_query;
    // The next row fed rebuilds the header from its well list.
    bool RebuildHeader = true;

    // The formats of the columns, read from the regional settings once.
    std::shared_ptr<const GridCellFormat> m_dateFormat;
    std::shared_ptr<const GridCellFormat> m_timeFormat;
    std::shared_ptr<const GridCellFormat> m_absorbanceFormat;
    std::shared_ptr<const GridCellFormat> m_temperatureFormat;
    // The filter names by number (0 and anything past 8 have none), shared by every row.
    QStringList m_filterNames;

    QLabel *Image1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    Grid *ResultGrid1 = nullptr;
    TSizeGripPanel *SizeGripPanel1 = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnHelp = nullptr;
    GridSaveDialog *SaveDialog1 = nullptr;
    // Search, Copy, Print..., Setup... and Export... with their popups and dialogs.
    GridCommands *m_gridCommands = nullptr;
};

// The measurement table while one is open; set by its constructor.
extern TResultForm *ResultForm;

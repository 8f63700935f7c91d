#pragma once
// The account transaction window "企业账户交易查询" (frm企业账户交易查询): asks
// the bank for the paying account's transactions of today or of one earlier
// day, links each transfer this program uploaded to its voucher, records the
// day's receipt file and exports the list. moc cannot take the Chinese class
// name, so the class is AccountTransactionWindow and its objectName is
// "frm企业账户交易查询".
#include "AccountBankWindow.h"

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QProgressBar;

class AccountTransactionWindow : public AccountBankWindow
{
    Q_OBJECT
public:
    explicit AccountTransactionWindow(const BankWindowContext &context, QWidget *parent = nullptr);
    ~AccountTransactionWindow() override;

    // The save dialog of the export: (suggested name, filter) -> chosen path.
    using SaveDialog = std::function<std::optional<QString>(const QString &, const QString &)>;
    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }

    QComboBox *queryType() const { return m_queryType; }
    GridModel *accounts() const { return grid(); }
    GridModel *transactions() const { return grid2(); }
    QPushButton *exportButton() const { return m_exportButton; }
    QProgressBar *progressBar() const { return m_progress; }

    // Control events.
    void onQueryTypeChosen(int index);
    void onStartDateChanged(const QDate &date);
    void onQueryBank();
    void onStart();
    void onExport();

private:
    void setDates(const QDate &start, const QDate &end);

    QComboBox *m_queryType;
    QPushButton *m_exportButton;
    QProgressBar *m_progress;
    SaveDialog m_saveDialog;
    bool m_settingDates = false;
};

using frm企业账户交易查询 = AccountTransactionWindow;

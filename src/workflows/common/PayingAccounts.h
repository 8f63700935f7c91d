#pragma once
// The company's own paying accounts (报销支付企业账户) as the account
// transaction window and the two receipt windows list them, and the day those
// windows count as "today": the database server's date, so every workstation
// asks the bank for the same day whatever its own clock says.
#include <QDate>
#include <QString>
#include <optional>

class Clock;
class Database;
class GridModel;

// Cuts a list grid back to its heading, as the account query windows show
// their lists: headings from the format string, every column centred, the
// hidden last column of width 0.
void prepareListGrid(GridModel &grid, const QString &format);

// LoadPayingAccounts: keeps only the heading row of `grid` and appends one row
// per account in the order the database returns them: col 0 the row number,
// cols 1 to 4 开户名称, 开户银行, 银行账号, 联行号 (Null as empty), the rest
// empty; the columns are fitted after each row (all but the hidden last one,
// `margin` twips to spare). Returns the text of the box to show when there is
// no account or the table cannot be read; the window then disables its query
// button.
std::optional<QString> LoadPayingAccounts(const Database &db, GridModel &grid, int margin = 190);

// The server's current date ("select getdate()"); the clock's date when the
// database cannot answer. The workstation's clock is never changed.
QDate serverToday(const Database &db, const Clock &clock);

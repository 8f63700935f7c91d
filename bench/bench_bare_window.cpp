// The yardstick of the start-up benchmark: a bare Qt Widgets program that
// opens the same SQLite database and shows a main window with one Chinese menu
// entry, ending right after its first paint as Tarvessa does when measured.
//   bench_bare_window <database file>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <cstdlib>

namespace {
class ExitAfterPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QApplication::arguments().value(1));
    if (!db.open())
        return 1;
    QSqlQuery(db).exec(QStringLiteral("SELECT COUNT(*) FROM 员工档案"));
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("交易查询"));
    ExitAfterPaint exit;
    window.installEventFilter(&exit);
    window.showMaximized();
    return app.exec();
}

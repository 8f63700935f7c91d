#pragma once
// The department tree of the two-pane windows, without widgets: reading the
// open departments, building the nodes in the order the tree shows them, and
// the locate button's search over the node texts.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
struct SessionUser;

struct DepartmentRecord
{
    QString code;
    QString name;       // CR LF pairs removed
    QString parentCode; // empty for a top-level department
};

struct DepartmentNode
{
    QString key;       // code + "$"
    QString text;      // code + " " + name
    QString parentKey; // empty for a top-level node
    int image = 0;     // 0: top-level image, 1: child image
};

// The open departments with their open parent links, shorter codes first and
// codes of one length in code order; only the user's own department when the
// user has no special-review right. Nothing on a database error (`error` set).
QList<DepartmentRecord> LoadDepartmentRecords(const Database &db, const SessionUser &user,
                                              QString *error = nullptr);

// The nodes in the order they are added to the tree (the tree's node indices):
// with special review every department without parent becomes a top-level node
// followed depth first by its sub-departments (AddChildDepartments); without
// it every record becomes a top-level node. Keys stay unique: a record whose
// key is already in the tree (a department with two open parent links, or a
// cycle of links) adds no second node, so the load always ends.
QList<DepartmentNode> BuildDepartmentNodes(const QList<DepartmentRecord> &records,
                                           bool specialReview);

// The locate button: searches the node texts from the last match on.
class DepartmentLocator
{
public:
    enum class Outcome {
        NeedText, // "请输入定位条件！"
        Found,    // select `index`, caption "下一个"
        Finished, // "定位结束！": whiten `matches`, deselect `deselect`, caption "查询"
        NoMatch,  // "未能定位到您所查询的信息！"
    };
    struct Result
    {
        Outcome outcome = Outcome::NeedText;
        int index = 0;      // 1-based node index of the match (Found)
        QList<int> matches; // 1-based indices of every node containing the text (Finished)
        int deselect = 0;   // node to deselect (Finished)
    };

    // One press of the locate button with the box's text over the node texts
    // in tree order.
    Result locate(const QStringList &nodeTexts, const QString &boxText);
    // A click in the locate box.
    void reset();

    QString caption() const { return m_next ? QStringLiteral("下一个") : QStringLiteral("查询"); }
    int position() const { return m_position; }

private:
    int m_position = 0;
    bool m_next = false;
};

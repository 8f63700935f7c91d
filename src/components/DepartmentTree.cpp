/*
 * Reads the open departments and their parent links, turns them into tree nodes, and searches node
 * texts for the locate button. LoadDepartmentRecords builds one query, narrowed to the user's
 * department when the user lacks special review. BuildDepartmentNodes feeds the records to
 * NodeBuilder, which adds a top node and then, recursively, its children, refusing any key already
 * added. DepartmentLocator keeps the last match between presses, so each press continues after it.
 */
#include "DepartmentTree.h"

#include "Database.h"
#include "SessionUser.h"

#include <QSet>

QList<DepartmentRecord> LoadDepartmentRecords(const Database &db, const SessionUser &user,
                                              QString *error)
{
    QString sql =
        QStringLiteral("Select 职能部门new.职能部门编号,职能部门new.职能部门名称,上级部门编号"
                       " from 职能部门new left join 上级部门new on "
                       "职能部门new.职能部门编号=上级部门new.职能部门编号"
                       " where 职能部门new.终止日期 Is Null And 上级部门new.终止日期 Is Null");
    QVariantList params;
    if (!user.specialReview) {
        // The department code is bound as a parameter, not pasted into the SQL.
        sql += QStringLiteral(" and 职能部门new.职能部门编号=?");
        params << user.职能部门编号;
    }
    // Ordering by code length first puts "9" before "10". The dialect supplies the length
    // function's syntax.
    sql += QStringLiteral(" order by ") +
           db.dialect().length(QStringLiteral("职能部门new.职能部门编号")) +
           QStringLiteral(",职能部门new.职能部门编号");
    const DbRows result = db.query(sql, params);
    QList<DepartmentRecord> records;
    // On a query error the list is empty. The message is written only when the caller passed a
    // pointer.
    if (!result.ok()) {
        if (error)
            *error = *result.error;
        return records;
    }
    for (const QSqlRecord &r : result.rows) {
        DepartmentRecord d;
        d.code = field::text(r, 0);
        // Only CR LF pairs are removed. A lone CR or LF stays in the name.
        d.name = field::text(r, 1).remove(QStringLiteral("\r\n"));
        d.parentCode = field::text(r, 2);
        records.append(d);
    }
    return records;
}

namespace {

class NodeBuilder
{
public:
    explicit NodeBuilder(const QList<DepartmentRecord> &records) : m_records(records) {}

    void addTop(const DepartmentRecord &r)
    {
        // Children are added only when the top node is new. Otherwise that branch is already in
        // the list.
        if (add(r, QString(), 0))
            addChildren(r.code);
    }

    // AddChildDepartments: depth first, in record order.
    void addChildren(const QString &parentCode)
    {
        for (const DepartmentRecord &r : m_records) {
            // Each level scans the whole record list for children. Recursion ends because add
            // refuses any key already present, which also breaks cycles.
            if (r.parentCode == parentCode && add(r, parentCode + u'$', 1))
                addChildren(r.code);
        }
    }

    QList<DepartmentNode> nodes;

private:
    bool add(const DepartmentRecord &r, const QString &parentKey, int image)
    {
        const QString key = r.code + u'$';
        if (m_keys.contains(key))
            return false;
        m_keys.insert(key);
        nodes.append(DepartmentNode{key, r.code + u' ' + r.name, parentKey, image});
        return true;
    }

    // This is a reference to the caller's list, so the builder must not outlive it.
    // BuildDepartmentNodes keeps both in one scope.
    const QList<DepartmentRecord> &m_records;
    QSet<QString> m_keys;
};

// The blanks the locate box ignores: spaces only, as in the box's own trimming.
QString trimBlanks(const QString &s, bool leading)
{
    int b = 0;
    int e = int(s.size());
    if (leading)
        while (b < e && s.at(b) == u' ')
            ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

} // namespace

QList<DepartmentNode> BuildDepartmentNodes(const QList<DepartmentRecord> &records,
                                           bool specialReview)
{
    NodeBuilder builder(records);
    for (const DepartmentRecord &r : records) {
        // With special review, only parentless records start a branch. Without it, every record is
        // offered as a top node, and records already added under an earlier one are refused.
        if (!specialReview || r.parentCode.isEmpty())
            builder.addTop(r);
    }
    return builder.nodes;
}

DepartmentLocator::Result DepartmentLocator::locate(const QStringList &nodeTexts,
                                                    const QString &boxText)
{
    Result result;
    // A box holding only spaces asks for text and leaves the search position as it was.
    if (trimBlanks(boxText, false).isEmpty()) {
        result.outcome = Outcome::NeedText;
        return result;
    }
    const QString s = trimBlanks(boxText, true);
    // Indices are 1-based. After a match, the search resumes at the next node. With matches at 2
    // and 5, presses give 2, then 5. The third press finds nothing and reports Finished with
    // matches [2, 5] and deselect 5.
    const int first = m_next ? m_position + 1 : 1;
    for (int i = qMax(1, first); i <= nodeTexts.size(); ++i) {
        // The match is a case-sensitive substring test.
        if (nodeTexts.at(i - 1).contains(s)) {
            m_next = true;
            m_position = i;
            result.outcome = Outcome::Found;
            result.index = i;
            return result;
        }
    }
    // NoMatch is reported only when this round found nothing. After earlier matches, running off
    // the end counts as Finished and resets the search.
    if (m_position != 0) {
        result.outcome = Outcome::Finished;
        for (int i = 1; i <= nodeTexts.size(); ++i)
            if (nodeTexts.at(i - 1).contains(s))
                result.matches.append(i);
        result.deselect = m_position;
        m_position = 0;
        m_next = false;
    } else {
        result.outcome = Outcome::NoMatch;
    }
    return result;
}

void DepartmentLocator::reset()
{
    // The next press then starts again from node 1.
    m_position = 0;
    m_next = false;
}

/*
 * Holds the task list as two index-aligned vectors: m_records with each task's texts and streams,
 * and m_marks with its tool tips, log, progress and accessible status. It shows them to views as a
 * table of TaskTextCount columns, of which the first four have translated captions. Each per-row
 * setter checks the row, updates its vector and signals only the columns and roles it touched.
 * take, takeAll and putBack move rows out and back under a model reset, keeping both vectors the
 * same length and order; reorder permutes rows in place under one dataChanged.
 */
#include "tasks/TaskListModel.h"

#include "platform/ByteFileNames.h"
#include "platform/TessivoError.h"
#include "tasks/TaskRecordIO.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

// The four shown captions are the window's texts; the hidden columns' names are data.
const char *const HeaderTexts[TaskTextCount] = {QT_TRANSLATE_NOOP("TMainForm", "Input File"),
                                                QT_TRANSLATE_NOOP("TMainForm", "Length"),
                                                QT_TRANSLATE_NOOP("TMainForm", "Size"),
                                                QT_TRANSLATE_NOOP("TMainForm", "Status"),
                                                "OutName",    "OutExt",    "RangeStart", "RangeEnd",
                                                "ClipLength", "StartTime", "EndTime"};
const int ShownHeaderCount = 4;

} // namespace

TaskListModel::TaskListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invalid root index has rows.
    return parent.isValid() ? 0 : count();
}

int TaskListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TaskTextCount;
}

void TaskListModel::checkRow(int row) const
{
    // The public accessors and setters call this first, so a bad row raises EListError instead of
    // reading past the vectors.
    if (row < 0 || row >= m_records.size())
        throw EListError(row);
}

const ltvItemData &TaskListModel::record(int row) const
{
    checkRow(row);
    return m_records[row];
}

const TaskRowMarks &TaskListModel::marks(int row) const
{
    checkRow(row);
    return m_marks[row];
}

QString TaskListModel::text(int row, int column) const
{
    checkRow(row);
    // A column out of range gives a null string instead of throwing.
    return column >= 0 && column < TaskTextCount ? TaskText(m_records[row], column) : QString();
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    // isValid already excludes negative rows and columns.
    if (!index.isValid() || index.row() >= m_records.size() || index.column() >= TaskTextCount)
        return {};
    const int row = index.row();
    const int column = index.column();
    const TaskRowMarks &marks = m_marks[row];
    switch (role) {
    case Qt::DisplayRole:
        // A file reached through an alias shows its own path.
        return column == 0 ? ByteFileNames::shown(m_records[row].InputPath) : TaskText(m_records[row], column);
    case Qt::EditRole:
        return TaskText(m_records[row], column);
    case Qt::ToolTipRole:
        // Once a row has its own tips, a null entry means no tip. Until then, the first
        // TaskToolTipColumns columns show the streams' summary.
        if (marks.ownToolTips)
            return marks.toolTips.at(column).isNull() ? QVariant() : QVariant(marks.toolTips.at(column));
        // The streams' summary is made when asked: a list of thousands is added without it.
        return column < TaskToolTipColumns ? QVariant(TaskStreamsSummary(m_records[row].Streams)) : QVariant();
    case TaskLogRole:
        return column == 0 ? marks.log : QVariant();
    case TaskStreamsRole:
        return column == 0 && !m_records[row].Streams.isEmpty() ? QVariant(m_records[row].Streams) : QVariant();
    case TaskProgressRole:
        return column == TaskStatusColumn ? marks.progress : QVariant();
    case Qt::AccessibleTextRole:
        return column == TaskStatusColumn ? marks.accessibleStatus : QVariant();
    default:
        return {};
    }
}

void TaskListModel::rowChanged(int row, int firstColumn, int lastColumn, const QList<int> &roles)
{
    Q_EMIT dataChanged(index(row, firstColumn), index(row, lastColumn), roles);
}

bool TaskListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_records.size() || index.column() >= TaskTextCount)
        return false;
    const int row = index.row();
    const int column = index.column();
    TaskRowMarks &marks = m_marks[row];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        setText(row, column, value.toString());
        return true;
    case Qt::ToolTipRole:
        // The row's own list starts with the summary in the columns that showed it, so setting one
        // column's tip leaves the others looking the same.
        if (!marks.ownToolTips) {
            const QString summary = TaskStreamsSummary(m_records[row].Streams);
            marks.toolTips = QStringList(TaskTextCount);
            std::fill_n(marks.toolTips.begin(), TaskToolTipColumns, summary);
            marks.ownToolTips = true;
        }
        marks.toolTips[column] = value.toString();
        rowChanged(row, column, column, {Qt::ToolTipRole});
        return true;
    case TaskLogRole:
        if (column != 0)
            return false;
        setLog(row, value);
        return true;
    case TaskStreamsRole:
        if (column != 0)
            return false;
        m_records[row].Streams = value.toString();
        // The streams feed the summary tool tips of those columns, so both roles are signalled.
        rowChanged(row, 0, TaskToolTipColumns - 1, {TaskStreamsRole, Qt::ToolTipRole});
        return true;
    case TaskProgressRole:
        if (column != TaskStatusColumn)
            return false;
        // Progress and accessible status are stored together; each role passes the other's current
        // value, so only its own value changes.
        setProgress(row, value, marks.accessibleStatus);
        return true;
    case Qt::AccessibleTextRole:
        if (column != TaskStatusColumn)
            return false;
        setProgress(row, marks.progress, value);
        return true;
    default:
        return false;
    }
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= TaskTextCount || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Only the shown captions are translated; the hidden names come back as Latin-1 text.
    if (section < ShownHeaderCount)
        return QCoreApplication::translate("TMainForm", HeaderTexts[section]);
    return QString::fromLatin1(HeaderTexts[section]);
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex &index) const
{
    // Whole rows are selected; nothing is edited in place.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void TaskListModel::setText(int row, int column, const QString &text)
{
    checkRow(row);
    if (column < 0 || column >= TaskTextCount)
        return;
    QString &field = TaskText(m_records[row], column);
    // Null and empty QStrings compare equal, so the null check lets a change from null to empty
    // still be stored and signalled.
    if (field == text && field.isNull() == text.isNull())
        return;
    field = text;
    rowChanged(row, column, column, {Qt::DisplayRole, Qt::EditRole});
}

void TaskListModel::setRecord(int row, const ltvItemData &record)
{
    checkRow(row);
    ltvItemData &held = m_records[row];
    // The seconds are not the row's: they stay as they were.
    for (int column = 0; column < TaskTextCount; ++column)
        TaskText(held, column) = TaskText(record, column);
    held.Streams = record.Streams;
    TaskRowMarks &marks = m_marks[row];
    // Only texts and streams are copied; the row's own tool tips are dropped, so it falls back to
    // the streams' summary.
    marks.ownToolTips = false;
    marks.toolTips.clear();
    rowChanged(row, 0, TaskTextCount - 1, {});
}

void TaskListModel::setToolTip(int row, const QString &tip)
{
    checkRow(row);
    TaskRowMarks &marks = m_marks[row];
    // A row without its own tips starts from a list of null entries, so columns past
    // TaskToolTipColumns have no tip; a row with its own keeps them.
    if (!marks.ownToolTips)
        marks.toolTips = QStringList(TaskTextCount);
    std::fill_n(marks.toolTips.begin(), TaskToolTipColumns, tip);
    marks.ownToolTips = true;
    rowChanged(row, 0, TaskToolTipColumns - 1, {Qt::ToolTipRole});
}

void TaskListModel::setLog(int row, const QVariant &log)
{
    checkRow(row);
    TaskRowMarks &marks = m_marks[row];
    // Clearing a log the row does not have sends no signal.
    if (!log.isValid() && !marks.log.isValid())
        return;
    marks.log = log;
    rowChanged(row, 0, 0, {TaskLogRole});
}

void TaskListModel::setProgress(int row, const QVariant &percent, const QVariant &accessibleStatus)
{
    checkRow(row);
    TaskRowMarks &marks = m_marks[row];
    if (marks.progress == percent && marks.accessibleStatus == accessibleStatus)
        return;
    marks.progress = percent;
    marks.accessibleStatus = accessibleStatus;
    rowChanged(row, TaskStatusColumn, TaskStatusColumn, {TaskProgressRole, Qt::AccessibleTextRole});
}

void TaskListModel::append(const QVector<ltvItemData> &records)
{
    if (records.isEmpty())
        return;
    const int first = count();
    beginInsertRows(QModelIndex(), first, first + int(records.size()) - 1);
    m_records.append(records);
    // The marks vector grows to match with default marks, which keeps both vectors index-aligned.
    m_marks.resize(m_records.size());
    endInsertRows();
}

TakenTaskRows TaskListModel::take(const QVector<bool> &flags, QVector<int> *keptAt)
{
    TakenTaskRows taken;
    const qsizetype count = flags.count(true);
    if (count == 0)
        return taken;
    // With every row taken and no map asked for, the whole vectors are handed over at once.
    if (count == m_records.size() && !keptAt)
        return takeAll();
    // One pass: the kept rows close up, and the view asks again for the rows it shows.
    beginResetModel();
    QVector<ltvItemData> records;
    QVector<TaskRowMarks> marks;
    records.reserve(m_records.size() - count);
    marks.reserve(m_records.size() - count);
    taken.places.reserve(count);
    taken.records.reserve(count);
    taken.marks.reserve(count);
    // The map is sized to the old list and starts at -1; the loop fills in the new index of each
    // kept row.
    if (keptAt)
        keptAt->fill(-1, m_records.size());
    for (int row = 0; row < m_records.size(); ++row) {
        // Rows beyond the end of the flags are kept.
        if (row < flags.size() && flags[row]) {
            taken.places.append(row);
            taken.records.append(std::move(m_records[row]));
            taken.marks.append(std::move(m_marks[row]));
        } else {
            if (keptAt)
                (*keptAt)[row] = int(records.size());
            records.append(std::move(m_records[row]));
            marks.append(std::move(m_marks[row]));
        }
    }
    m_records = std::move(records);
    m_marks = std::move(marks);
    endResetModel();
    return taken;
}

TakenTaskRows TaskListModel::takeAll()
{
    TakenTaskRows taken;
    if (m_records.isEmpty())
        return taken;
    // The rows change hands whole: a Clear of thousands costs no more than one of a few.
    beginResetModel();
    taken.places.resize(m_records.size());
    for (int row = 0; row < taken.places.size(); ++row)
        taken.places[row] = row;
    // exchange leaves the model's vectors empty and hands their contents to the taken rows.
    taken.records = std::exchange(m_records, {});
    taken.marks = std::exchange(m_marks, {});
    endResetModel();
    return taken;
}

QVector<int> TaskListModel::putBack(const TakenTaskRows &taken, QVector<int> *keptAt)
{
    QVector<int> restoredAt;
    if (taken.isEmpty())
        return restoredAt;
    // Taken rows come in list order, so the places ascend.
    beginResetModel();
    if (keptAt)
        keptAt->fill(-1, m_records.size());
    if (m_records.isEmpty()) {
        // Into an empty list (an Undo of Clear): the rows go back whole.
        m_records = taken.records;
        m_marks = taken.marks;
        restoredAt.resize(taken.size());
        for (int i = 0; i < restoredAt.size(); ++i)
            restoredAt[i] = i;
        endResetModel();
        return restoredAt;
    }
    QVector<ltvItemData> records;
    QVector<TaskRowMarks> marks;
    records.reserve(m_records.size() + taken.size());
    marks.reserve(m_records.size() + taken.size());
    restoredAt.reserve(taken.size());
    int nextKept = 0;
    const auto keepNext = [&] {
        if (keptAt)
            (*keptAt)[nextKept] = int(records.size());
        records.append(std::move(m_records[nextKept]));
        marks.append(std::move(m_marks[nextKept]));
        ++nextKept;
    };
    for (qsizetype i = 0; i < taken.size(); ++i) {
        // Kept rows fill in until the next taken place is reached. For example, places 1 and 3 put
        // back into A, B, C give A, t0, B, t1, C and restoredAt 1, 3. Once the kept rows run out,
        // a taken row simply follows the last one.
        while (records.size() < taken.places[i] && nextKept < m_records.size())
            keepNext();
        restoredAt << int(records.size());
        records.append(taken.records[i]);
        marks.append(taken.marks[i]);
    }
    // Kept rows after the last taken place follow in their order.
    while (nextKept < m_records.size())
        keepNext();
    m_records = std::move(records);
    m_marks = std::move(marks);
    endResetModel();
    return restoredAt;
}

void TaskListModel::reorder(const QVector<int> &source)
{
    int first = -1;
    int last = -1;
    for (int row = 0; row < source.size(); ++row) {
        // Only the span from the first to the last moved row is rewritten and signalled; source
        // 1,2,0,3 gives rows 0 to 2.
        if (source[row] != row) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    if (first < 0)
        return;
    // From copies of the rows that change: a row may give away what it holds before it takes
    // another's. Rows outside [first, last] stay, so every source lies within.
    const QVector<ltvItemData> records = m_records.mid(first, last - first + 1);
    const QVector<TaskRowMarks> marks = m_marks.mid(first, last - first + 1);
    for (int row = first; row <= last; ++row) {
        // source holds whole-list rows, so the indices into the copies are offset by first.
        m_records[row] = records[source[row] - first];
        m_marks[row] = marks[source[row] - first];
    }
    // An empty role list tells views that any role of the span may have changed.
    Q_EMIT dataChanged(index(first, 0), index(last, TaskTextCount - 1), {});
}

void TaskListModel::clear()
{
    // An empty list sends no reset.
    if (m_records.isEmpty())
        return;
    beginResetModel();
    m_records.clear();
    m_marks.clear();
    endResetModel();
}

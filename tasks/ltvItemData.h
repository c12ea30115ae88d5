#pragma once

#include <QString>
#include <QtCore/qnamespace.h>

// A task's data as a copy of its task-list row: eleven texts, then six numbers of seconds that
// are recomputed from the texts whenever the record is read from a row (never stored).
struct ltvItemData
{
    QString InputPath;  // caption
    QString LengthText; // sub-item 0, "Length"
    QString FrameSize;  // sub-item 1, "Size"
    QString Status;     // sub-item 2, "Status"
    QString OutName;    // sub-item 3
    QString OutExt;     // sub-item 4
    QString RangeStart; // sub-item 5
    QString RangeEnd;   // sub-item 6
    QString ClipLength; // sub-item 7
    QString StartTime;  // sub-item 8
    QString EndTime;    // sub-item 9

    // The input's streams as its probe described them (FormatProbeDetails); empty when they were
    // not described. Not a column: kept on the row's caption (TaskStreamsRole).
    QString Streams;

    double LengthSec = 0;
    double RangeStartSec = 0;
    double RangeEndSec = 0;
    double ClipLengthSec = 0;
    double StartSec = 0;
    double EndSec = 0;
};

// Selectors of ReadTaskRecord and WriteTaskRecord.
namespace TaskField {
constexpr int All = -2;
constexpr int Caption = -1;
constexpr int Length = 0;
constexpr int Size = 1;
constexpr int Status = 2;
constexpr int OutName = 3;
constexpr int OutExt = 4;
constexpr int RangeStart = 5;
constexpr int RangeEnd = 6;
constexpr int ClipLength = 7;
constexpr int StartTime = 8;
constexpr int EndTime = 9;
}

// The record's eleven texts in row order: the caption, then sub-items 0 to 9.
constexpr int TaskTextCount = 11;
inline QString &TaskText(ltvItemData &r, int column)
{
    QString *fields[TaskTextCount] = {&r.InputPath, &r.LengthText, &r.FrameSize, &r.Status,
                                      &r.OutName,   &r.OutExt,     &r.RangeStart, &r.RangeEnd,
                                      &r.ClipLength, &r.StartTime, &r.EndTime};
    return *fields[column];
}
inline const QString &TaskText(const ltvItemData &r, int column)
{
    return TaskText(const_cast<ltvItemData &>(r), column);
}

// A row's transcoder log of the current run (command line and the end of its output), kept on
// the row's caption so that it moves and goes with the row. See tasks/TaskLog.h.
constexpr int TaskLogRole = Qt::UserRole + 1;
// A row's stream description (ltvItemData::Streams), kept on the row's caption.
constexpr int TaskStreamsRole = Qt::UserRole + 2;
// A converting task's percentage done (int 0..100), kept on the row's Status cell; empty while the
// task does not convert. See tasks/TaskStatusDelegate.h.
constexpr int TaskProgressRole = Qt::UserRole + 3;
// The list column of the "Status" sub-item.
constexpr int TaskStatusColumn = TaskField::Status + 1;

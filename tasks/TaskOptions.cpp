#include "tasks/TaskOptions.h"

#include "tasks/TaskInputNames.h"
#include "tasks/TimeText.h"
#include "tasks/ltvItemData.h"

#include <algorithm>

TaskOptionTexts ShownTaskOptions(const ltvItemData &record, const QString &outputExtension)
{
    return {record.OutName + outputExtension, record.StartTime, record.EndTime};
}

void StoreTaskOptions(ltvItemData &record, const TaskOptionTexts &shown)
{
    record.OutName = StripExtension(shown.newFilename);
    record.OutExt = ExtensionOfText(shown.newFilename);

    double s = TimeToSeconds(shown.startTime);
    double e = TimeToSeconds(shown.endTime);
    if (s == -1)
        s = record.StartSec;
    if (e == -1)
        e = record.EndSec;
    // A real time past the input's end is kept, so that the run says the task has nothing to
    // convert rather than converting the whole file; its clip is empty.
    const bool pastTheEnd = s >= 0 && record.RangeEndSec > 0 && s >= record.RangeEndSec;
    if (!pastTheEnd && (s < 0 || s >= e || s >= record.RangeEndSec))
        s = record.StartSec;
    if (e <= 0 || e <= s || e <= record.RangeStartSec)
        e = record.EndSec;

    // A stored time that is itself unknown (an input without a duration) stays as it is rather
    // than becoming a negative time text.
    if (s >= 0)
        record.StartTime = SecondsToTimeText(s);
    if (e >= 0)
        record.EndTime = SecondsToTimeText(e);
    if (s >= 0 && e >= 0 && (e - s >= 0 || pastTheEnd))
        record.ClipLength = SecondsToTimeText(std::max(0.0, e - s));
}

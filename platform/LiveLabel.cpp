#include "platform/LiveLabel.h"

#include <QLabel>

void MakeNameFollowText(QLabel *label, const QString &meaning)
{
    // With no fixed name Qt names a label by its text and reports each change of it.
    label->setAccessibleName(QString());
    label->setAccessibleDescription(meaning);
}

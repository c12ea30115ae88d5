#pragma once

#include <QString>

// What a part that has no window of its own tells the user or asks them. The window that shows
// the boxes, and whom they belong to, is the implementation's business (OwnedMessages).
class UserMessages
{
public:
    virtual ~UserMessages() = default;
    // A box with the information icon and an OK button.
    virtual void information(const QString &caption, const QString &text) = 0;
    // A question with Yes and No; true when the answer is Yes. yesByDefault: Enter answers Yes.
    virtual bool askYesNo(const QString &caption, const QString &text, bool yesByDefault) = 0;
    // The top-level error box.
    virtual void error(const QString &text) = 0;
};

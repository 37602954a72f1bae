#pragma once

#include <QStringList>

namespace TestSupport {

// The windows of gcr's unlock dialog ("Authentication required") shown on this process's display.
QStringList UnlockDialogWindows();
// What a person's Escape in each of them does: the dialog ends as cancelled. False when xdotool
// failed.
bool CancelUnlockDialogs();
// What a person who knows the password does in each: types it and presses Return. False when
// xdotool failed.
bool AnswerUnlockDialogs(const QString& password);

} // namespace TestSupport

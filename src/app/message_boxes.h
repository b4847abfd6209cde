#pragma once

#include <QString>

class QWidget;

namespace voxmelo {

class FileError;

// A message box with an OK button and no icon, owned by `owner`.
void ShowMessageBox(QWidget* owner, const QString& text, const QString& caption);

// A message of the program's string table: a warning under the program's name.
void ReportMessage(QWidget* owner, const QString& text);

// A question with Yes and No; true for Yes.
bool AskYesNo(QWidget* owner, const QString& text, const QString& caption);

// The standard box for a work file that could not be opened, read or written; `advice`, when
// given, follows as a paragraph of its own.
void ReportFileError(QWidget* owner, const FileError& error, const QString& advice = {});

// When nobody is there to press OK (a screenshot run), messages go to standard error instead.
void SetUnattended(bool unattended);
// How many messages were shown since start.
int MessagesShown();

}  // namespace voxmelo

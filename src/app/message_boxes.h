#pragma once

#include <QString>
#include <functional>
#include <string>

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

// Runs a command's handler as the framework would: a work-file error ends it and is reported in
// the standard file-error box (a song gone from `songPath` in a box that says so); other
// failures are reported in a box of their own.
void RunHandler(QWidget* owner, const std::string& songPath, const std::function<void()>& handler);

// When nobody is there to press OK (a screenshot run), messages go to standard error instead.
void SetUnattended(bool unattended);
// How many messages were shown since start.
int MessagesShown();

}  // namespace voxmelo

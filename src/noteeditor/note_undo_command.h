#pragma once

#include <QUndoCommand>
#include <functional>

#include "notemodel/note_edits.h"

namespace voxmelo {

// One edit of the note model on the undo stack. After doing or undoing it, `applied` hears
// which notes it left: [first, first + count).
class NoteUndoCommand final : public QUndoCommand {
  public:
    using Applied = std::function<void(std::size_t first, std::size_t count)>;
    NoteUndoCommand(NoteModel& model, NoteEdit edit, const QString& text, Applied applied)
        : QUndoCommand(text), model_(model), edit_(std::move(edit)), applied_(std::move(applied)) {}

    void redo() override {
        edit_.Do(model_);
        applied_(edit_.first(), edit_.after().size());
    }
    void undo() override {
        edit_.Undo(model_);
        applied_(edit_.first(), edit_.before().size());
    }

  private:
    NoteModel& model_;
    NoteEdit edit_;
    Applied applied_;
};

}  // namespace voxmelo

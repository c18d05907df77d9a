#pragma once

#include <QString>
#include <QUndoStack>
#include <functional>
#include <vector>

#include "synth/settings.h"

namespace vorix {

// One setting's value before and after a step.
struct SettingChange {
  SettingId id;
  int before;
  int after;
};

// The settings' undo history, one for all three windows. A step is one change
// the user makes: a move of a slider, a click on a check box, or a command
// such as Open Preset or New with every value it sets. Values that code sets
// outside such a command (a letter key's tone, the start-up, undo itself) are
// no step; a follow-up that sets values belongs to the step that raised it.
//
// The moves of one slider merge into one step until the merge is ended: by
// a press or release of a mouse button, a change of the input focus, any
// change that is not part of the step, or a command.
//
// The history keeps every setting's value as the controls last reported it,
// so that a step knows the value a change started from.
class SettingHistory {
 public:
  // Undo and redo set the values through setValue, as a command sets them,
  // so that every change's follow-up runs; then they call reveal for each
  // window other than the main one whose values they set, oscillator 2's
  // panel first, so that the user sees the change even where its panel was
  // closed.
  SettingHistory(std::function<void(SettingId, int)> setValue, std::function<void(Window)> reveal);

  QUndoStack& Stack() { return stack_; }
  const QUndoStack& Stack() const { return stack_; }

  // A control was made afresh holding this value, without reporting a change
  // (a panel made again after its close box destroyed it).
  void Made(SettingId id, int value);
  // A control's value changed; byUser when the user changed it on the
  // control itself. followUp runs the change's follow-up.
  void Changed(SettingId id, int value, bool byUser, const std::function<void()>& followUp);
  // Runs a command; every value it changes forms one step named text, and a
  // command that changes nothing adds none.
  void Record(const QString& text, const std::function<void()>& command);
  // The slider that is moving stops merging its moves into its step.
  void EndMerge() { ++mergeRun_; }

  void Undo();
  void Redo();

 private:
  void Push(const QString& text, std::vector<SettingChange> changes, int mergeId);

  std::function<void(SettingId, int)> setValue_;
  std::function<void(Window)> reveal_;
  SettingValues known_;
  std::vector<SettingChange>* collecting_ = nullptr;
  int mergeRun_ = 0;
  QUndoStack stack_;
};

// A step's name for the user, by its setting: "Multiply, row 3". The rows of
// oscillators 2 and 3 say their oscillator: "Divide, row 1, oscillator 2".
QString StepName(SettingId id);

}  // namespace vorix

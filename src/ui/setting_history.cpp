#include "ui/setting_history.h"

#include <QUndoCommand>
#include <algorithm>
#include <utility>

#include "synth/setting_text.h"

namespace vorix {

namespace {

// Adds a change to a step's changes: a setting changed again keeps the value
// it started from.
void Note(std::vector<SettingChange>& changes, const SettingChange& change) {
  const auto same = [&change](const SettingChange& known) { return known.id == change.id; };
  if (auto found = std::find_if(changes.begin(), changes.end(), same); found != changes.end()) {
    found->after = change.after;
  } else {
    changes.push_back(change);
  }
}

void DropUnchanged(std::vector<SettingChange>& changes) {
  std::erase_if(changes, [](const SettingChange& change) { return change.before == change.after; });
}

// One step: the values it changed, set back in the reverse order of the
// changes by undo and again in their order by redo, each followed by showing
// the panels it changed. The changes have already happened when the step is
// pushed, so its first redo does nothing.
class SettingStep final : public QUndoCommand {
 public:
  using SetValue = std::function<void(SettingId, int)>;
  using Reveal = std::function<void(Window)>;

  SettingStep(const QString& text, std::vector<SettingChange> changes, int mergeId, int mergeRun,
              SetValue setValue, Reveal reveal)
      : QUndoCommand(text),
        changes_(std::move(changes)),
        mergeId_(mergeId),
        mergeRun_(mergeRun),
        setValue_(std::move(setValue)),
        reveal_(std::move(reveal)) {}

  int id() const override { return mergeId_; }

  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = dynamic_cast<const SettingStep*>(other);
    if (next == nullptr || next->mergeRun_ != mergeRun_) return false;
    for (const SettingChange& change : next->changes_) Note(changes_, change);
    DropUnchanged(changes_);
    // A slider moved back to where it started leaves no step.
    setObsolete(changes_.empty());
    return true;
  }

  void undo() override {
    std::for_each(changes_.rbegin(), changes_.rend(),
                  [this](const SettingChange& change) { setValue_(change.id, change.before); });
    RevealPanels();
  }

  void redo() override {
    if (std::exchange(pushed_, false)) return;
    for (const SettingChange& change : changes_) setValue_(change.id, change.after);
    RevealPanels();
  }

 private:
  void RevealPanels() const {
    for (Window panel : {Window::Osc2, Window::Osc3}) {
      const auto on = [panel](const SettingChange& change) {
        return kSettings[change.id].window == panel;
      };
      if (std::any_of(changes_.begin(), changes_.end(), on)) reveal_(panel);
    }
  }

  std::vector<SettingChange> changes_;
  int mergeId_;
  int mergeRun_;
  SetValue setValue_;
  Reveal reveal_;
  bool pushed_ = true;
};

}  // namespace

SettingHistory::SettingHistory(std::function<void(SettingId, int)> setValue,
                               std::function<void(Window)> reveal)
    : setValue_(std::move(setValue)), reveal_(std::move(reveal)) {
  for (SettingId id = 0; id < kSettingCount; ++id) known_[id] = kSettings[id].createdWith;
}

void SettingHistory::Made(SettingId id, int value) {
  known_[id] = value;
}

void SettingHistory::Changed(SettingId id, int value, bool byUser,
                             const std::function<void()>& followUp) {
  const int before = std::exchange(known_[id], value);
  if (collecting_ != nullptr) {
    Note(*collecting_, {id, before, value});
    followUp();
    return;
  }
  if (!byUser) {
    // The step that was merging no longer ends where the settings are.
    EndMerge();
    followUp();
    return;
  }
  std::vector<SettingChange> changes{{id, before, value}};
  collecting_ = &changes;
  followUp();
  collecting_ = nullptr;
  Push(StepName(id), std::move(changes), kSettings[id].kind == ControlKind::Slider ? id : -1);
}

void SettingHistory::Record(const QString& text, const std::function<void()>& command) {
  if (collecting_ != nullptr) {
    command();
    return;
  }
  EndMerge();
  std::vector<SettingChange> changes;
  collecting_ = &changes;
  command();
  collecting_ = nullptr;
  EndMerge();
  Push(text, std::move(changes), -1);
}

void SettingHistory::Push(const QString& text, std::vector<SettingChange> changes, int mergeId) {
  DropUnchanged(changes);
  if (changes.empty()) return;
  stack_.push(new SettingStep(text, std::move(changes), mergeId, mergeRun_, setValue_, reveal_));
}

void SettingHistory::Undo() {
  EndMerge();
  stack_.undo();
  EndMerge();
}

void SettingHistory::Redo() {
  EndMerge();
  stack_.redo();
  EndMerge();
}

QString StepName(SettingId id) {
  return QString::fromStdString(SettingText(GroupOf(id).stepName, id));
}

}  // namespace vorix

#include "app/render_note.h"

#include <iostream>
#include <memory>

#include "audio/silent_output.h"
#include "session/no_prompter.h"
#include "session/session.h"

namespace vorix {

Status RenderToFiles(const RenderRequest& request) {
  const std::unique_ptr<AudioOutput> output = MakeSilentOutput();
  NoPrompter prompter;
  Session session(*output, prompter, std::cerr);
  // The main window opens the device as the last step of starting up, before
  // any setting can be touched.
  if (Status status = session.StartUp(); !status) return status;

  // Every setting but the tone, as the user would set them on the windows
  // before making the note; the order of the commands' apply step.
  for (SettingId id : kPresetOrder) {
    if (id != kToneSetting) session.SetSetting(id, request.settings[id]);
  }
  if (request.keyCode) {
    if (Status status = session.PressKey(*request.keyCode); !status) return status;
  } else {
    session.SetSetting(kToneSetting, request.settings[kToneSetting]);
    if (Status status = session.Generate(); !status) return status;
  }
  return session.SaveNoteFiles(request.outDir, request.mixFile, request.form);
}

}  // namespace vorix

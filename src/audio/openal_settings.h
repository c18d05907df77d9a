#pragma once

namespace vorix {

// Makes OpenAL Soft read the program's own settings (alsoft.conf: its mixing
// periods) wherever the program runs from. OpenAL Soft reads an alsoft.conf
// from the program's folder itself, which is where the build tree keeps it;
// an installed program's folder is a bin/ shared with others, so there the
// file is installed under share/vorix/ and named to OpenAL through
// ALSOFT_CONF. A file the user names by ALSOFT_CONF is read instead.
//
// OpenAL reads its settings at its first call, so this comes first in main,
// before any OpenAL call and before any thread that reads the environment.
void UseProgramOpenAlSettings();

}  // namespace vorix
